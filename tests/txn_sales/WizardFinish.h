#pragma once
// The wizard driven from page 0 to Finish over a delimited file with a header row and a map
// saved for the import type; new items are service items booked to Sales, both passes run
// and the log is kept.
#include "shell/WizardTestSupport.h"

#include <QFile>

namespace hvn::txn::test {

inline void finishFromPageZero(shell::testing::WizardWorld& w, const QString& type, const QString& csv,
                               const QByteArray& mapText)
{
    using settings::Options;
    using shell::NavButton;
    const QString map = w.path(u"map.dat"_qs);
    {
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mapText);
    }
    w.store->write(u"MapFiles"_qs, type, map);
    Options& o = w.options();
    o.txtFileName = csv;
    o.setChecked(&Options::chkHasFieldNames, true);
    o.select(&Options::cboDelimiter, 1);
    ASSERT_TRUE(o.selectText(&Options::cboTxnType, type));
    w.prompter.reset();
    for (int i = 0; i < 4 && w.wizard->currentStep() < 5; ++i)
        w.wizard->cmdNav_Click(NavButton::Next);
    ASSERT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
    (void)o.selectText(&Options::cboQBAccount, u"Sales"_qs);
    (void)o.selectText(&Options::cboQBItemType, u"Service"_qs);
    o.setChecked(&Options::chkValidate, true);
    o.setChecked(&Options::chkExceptionFile, true);
    w.prompter.reset();
    w.wizard->cmdNav_Click(NavButton::Finish);
}

} // namespace hvn::txn::test
