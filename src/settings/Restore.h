#pragma once
// Start-up brings the stored settings back into the options model in three steps, each once
// and in this order, with the switches that name the same settings:
//   GetPreferences_v4   the advanced options and the journal offset account list; after the
//                        chart of accounts is known and cboItemXRef is filled, after Init's
//                        switch pass;
//   GetPreferences       the check-box options and the e-commerce item layout;
//   GetProgramSettings   the source, import type, text format, item settings, e-commerce
//                        accounts and items and the reference prefix, with the source
//                        switches; after cboTxnType, cboDelimiter, cboNewRecChar,
//                        cboQBItemType and the account and tax-code lists are filled.
// A stored value that cannot be read is reported and skipped; the other keys are restored.
#include "settings/Options.h"

#include <QStringList>

namespace hvn::app {
struct Program;
}

namespace hvn::settings {

class SettingsStore;
struct SectionKey;

// The entry of a list naming the record a stored text names, found as a row's cell is found
// (letter case folded, blanks around dropped); -1 when none does.
[[nodiscard]] int findRecordName(const Combo& list, const QString& text);
// Selects that entry; false, the selection unchanged, when there is none.
bool selectRecordName(Options& o, Combo Options::*list, const QString& text);

// A stored value that names no record of the company file it could stand for: an unattended
// run says so, naming the section and key, before it reads a row. `what`: "tax code"...
void sayUnmatchedSetting(const app::Program& program, const SectionKey& at, const QString& value, const QString& what);

// accountFullNames: the chart of accounts in its own order, for cboJE_Offset_Account.
void GetPreferences_v4(Options& o, const SettingsStore& store, const app::Program& program,
                       const QStringList& accountFullNames);
void GetPreferences(Options& o, const SettingsStore& store, const app::Program& program);
void GetProgramSettings(Options& o, const SettingsStore& store, const app::Program& program);

// Page 0 laid out for a source name (more than 3 characters; shorter names change nothing).
void layOutSource(Options& o);

// The four arrangements of page 0's source row.
enum class SourceArrangement { Text, ExcelSheet, AccessObject, DatabaseObject };
void arrangeSourceRow(Options& o, SourceArrangement a);

// The delimiter, record and sheet or object lists enabled from what the row shows: greyed only
// while it is set up for a Quicken or Money file. Every change of the row ends with it.
void enableSourceLists(Options& o);

} // namespace hvn::settings
