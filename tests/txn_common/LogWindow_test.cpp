#include "txn/common/LogWindow.h"

#include "core/Prompter.h"

#include <QCheckBox>
#include <QTableView>
#include <gtest/gtest.h>

using namespace hvn;

TEST(LogWindow, FilterHidesImportedRowsAndClosingUnsavedAsks)
{
    core::Grid g(1, 3);
    g.setRowTexts(0, {u"Date/Time"_qs, u"Status"_qs, u"RefNumber"_qs});
    g.addRow({u"t"_qs, u"imported"_qs, u"1"_qs});
    g.addRow({u"t"_qs, u"Bad"_qs, u"2"_qs});
    core::ScriptedPrompter prompter;
    txn::LogWindow w(g, u"Invoice Transfer Log"_qs, u"Co - Invoice Transfer Log"_qs, true, prompter);
    w.show();
    auto* view = w.findChild<QTableView*>();
    w.findChild<QCheckBox*>()->setChecked(true);
    EXPECT_TRUE(view->isRowHidden(0));
    EXPECT_FALSE(view->isRowHidden(1));

    prompter.push(core::Answer::Cancel);
    w.reject();
    EXPECT_TRUE(w.isVisible());
    prompter.push(core::Answer::Ok);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompter.asked().size(), 2u);
}
