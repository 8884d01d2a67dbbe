/*
 * Drives the import log window through its widgets and two public calls, reject() and
 * cmdSaveClick(). A small grid goes in, and a scripted prompter takes the place of the message
 * boxes. Its answers must be pushed before the call that asks for them. Two replaceable callbacks
 * stand in for the save dialog and for the program that opens the saved file. The link opener is
 * set through a core function and not on the window, so the save test puts the former one back
 * after each case.
 */
#include "ui/txn/LogWindow.h"

#include "core/Links.h"
#include "core/Prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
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
    // Grid row 0 holds the headings and is no row of the view, so view row 0 is the first added
    // row, the imported one.
    EXPECT_TRUE(view->isRowHidden(0));
    EXPECT_FALSE(view->isRowHidden(1));

    // The log is unsaved, so each reject() asks once: Cancel keeps the window open, Ok lets it
    // close, and two questions are on record at the end.
    prompter.push(core::Answer::Cancel);
    w.reject();
    EXPECT_TRUE(w.isVisible());
    prompter.push(core::Answer::Ok);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompter.asked().size(), 2u);
}

// A status met only far down the log is measured too: its column shows it whole.
TEST(LogWindow, TheStatusColumnShowsEveryStatusWhole)
{
    const QString failed = u"Not imported: the customer Zed Traders is not on file"_qs;
    core::Grid g(1, 3);
    g.setRowTexts(0, {u"Date/Time"_qs, u"Status"_qs, u"RefNumber"_qs});
    // By default Qt measures only about 1000 rows beyond the visible ones when it sizes a column
    // to its contents. The long status is row 2001, so a width found that way would miss it.
    for (int r = 1; r <= 2000; ++r)
        g.addRow({u"t"_qs, u"Imported"_qs, QString::number(r)});
    g.addRow({u"t"_qs, failed, u"2001"_qs});
    core::ScriptedPrompter prompter;
    txn::LogWindow w(g, u"Invoice Transfer Log"_qs, u"Co - Invoice Transfer Log"_qs, true, prompter);
    w.show();
    auto* view = w.findChild<QTableView*>();
    EXPECT_GE(view->columnWidth(1), view->fontMetrics().horizontalAdvance(failed));
}

// Save with a name typed without an ending: the chosen type's ending is added, an existing file
// of that full name is asked about, and the saved file is opened; when no program opens it, a
// box names the file.
TEST(LogWindow, SavedLogGetsTheChosenTypesEndingAndIsOpenedOrNamed)
{
    struct Case {
        const char* typed;
        const char* filter;
        const char* saved;
        bool opens;
    };
    // The first three names gain the ending of their filter. The last stays invoice.txt although
    // the csv type is chosen, because it was typed with an ending.
    const Case cases[] = {
        {"invoice log", "Comma Delimited Text (*.csv)", "invoice log.csv", true},
        {"invoice log", "Tab Delimited Text (*.tab)", "invoice log.tab", true},
        {"invoice log", "Microsoft Office Excel (*.xlsx)", "invoice log.xlsx", false},
        {"invoice.txt", "Comma Delimited Text (*.csv)", "invoice.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as " + c.filter);
        QTemporaryDir dir;
        core::Grid g(1, 3);
        g.setRowTexts(0, {u"Date/Time"_qs, u"Status"_qs, u"RefNumber"_qs});
        g.addRow({u"t"_qs, u"Bad"_qs, u"2"_qs});
        core::ScriptedPrompter prompter;
        QStringList opened;
        const core::LinkOpener before = core::setLinkOpener([&](const QUrl& u) {
            opened.append(u.toLocalFile());
            return c.opens;
        });
        txn::LogWindow w(g, u"Invoice Transfer Log"_qs, u"Co - Invoice Transfer Log"_qs, true, prompter);
        w.setSaveDialog([&](QWidget*, const QString& filter, QString* chosen) {
            EXPECT_TRUE(filter.contains(QString::fromLatin1(c.filter)));
            *chosen = QString::fromLatin1(c.filter);
            return dir.filePath(QString::fromLatin1(c.typed));
        });
        const QString saved = dir.filePath(QString::fromLatin1(c.saved));
        w.cmdSaveClick();
        EXPECT_TRUE(QFileInfo::exists(saved));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.saved)});
        EXPECT_EQ(opened, QStringList{saved});
        if (c.opens) {
            EXPECT_TRUE(prompter.asked().empty());
        } else {
            ASSERT_EQ(prompter.asked().size(), 1u);
            EXPECT_EQ(prompter.asked().front().text,
                      QStringLiteral("No program on this computer opens the file %1. Open it with a program of your "
                                     "choice.")
                          .arg(QDir::toNativeSeparators(saved)));
        }
        // Saving again under the same typed name asks about the file with its ending.
        prompter.reset();
        // The reset has emptied the list of questions, so front() below is the overwrite question
        // and not the box shown after the first save.
        prompter.push(core::Answer::Cancel);
        int dialogs = 0;
        w.setSaveDialog([&](QWidget*, const QString&, QString* chosen) {
            *chosen = QString::fromLatin1(c.filter);
            // The first call repeats the typed name. Later calls return an empty path, as a
            // cancelled dialog does, so a dialog shown again after the refusal cannot go on
            // offering the same name.
            return ++dialogs == 1 ? dir.filePath(QString::fromLatin1(c.typed)) : QString();
        });
        w.cmdSaveClick();
        ASSERT_FALSE(prompter.asked().empty());
        EXPECT_EQ(prompter.asked().front().text, u"Overwrite existing file?"_qs);
        core::setLinkOpener(before);
    }
}
