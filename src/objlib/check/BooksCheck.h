#pragma once
// Whether a company file's books add up, read as Save keeps them: applications and links name
// transactions and lines on file, totals are their lines plus tax (the lines alone when they
// include it), a tax worked out at save is what the lines give again, open balances are totals
// less what is applied, order lines are filled by what links to them, payments are used up.
#include "objlib/CompanyFile.h"
#include <QStringList>

namespace hvn::objlib {

// One sentence per broken rule, naming the transaction; empty when the books add up.
[[nodiscard]] QStringList checkBooks(CompanyFile& file);
// The same for the file at path, opened for reading only, read in one state and left with
// nothing beside it (CompanyFile::openToRead); false with the reason when it cannot be opened (a
// file of an earlier form is left as it is and said to need bringing up to date) or changed at
// every read.
[[nodiscard]] bool checkBooksAt(const QString& path, QStringList* problems, QString* error);

} // namespace hvn::objlib
