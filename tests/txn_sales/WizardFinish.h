#pragma once
// The wizard driven from page 0 to Finish over a delimited file with a header row and a map
// saved for the import type; new items are service items booked to Sales, both passes run
// and the log is kept.
#include "shell/WizardTestSupport.h"

namespace hvn::txn::test {

inline void finishFromPageZero(shell::testing::WizardWorld& w, const QString& type, const QString& csv,
                               const QByteArray& mapText)
{
    ASSERT_EQ(w.walkCsvToLastPage(csv, type, mapText), 5) << w.prompter.texts().join(u'|').toStdString();
    w.finishAsServiceItems();
}

} // namespace hvn::txn::test
