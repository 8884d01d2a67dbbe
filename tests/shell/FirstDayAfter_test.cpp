// The first day's second half on the real main window, offscreen: the invoices imported and
// their log saved, the same file run again with skip and then with replace ticked on the options,
// the zoom window, Help and About; the books read back after each run.
#include "WindowTestSupport.h"
#include "WizardTestSupport.h"
#include "ui/mapped/GridZoomWindow.h"
#include "objlib/check/BooksCheck.h"
#include "ui/settings/OptionsWindow.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainWindow.h"
#include "support/LinkRecorder.h"
#include "support/QStringPrint.h"
#include "ui/txn/LogWindow.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace hvn;
using namespace hvn::shell;
using namespace hvn::shell::testing;

namespace {

template <class W>
W* withText(const QWidget& in, const QString& start)
{
    for (W* w : in.findChildren<W*>())
        if (w->text().startsWith(start))
            return w;
    return nullptr;
}

// Every cell the log window shows, row by row.
QStringList shownLog(const txn::LogWindow& lw)
{
    const QAbstractItemModel* m = lw.findChild<QTableView*>()->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

struct Day {
    WizardWorld w;
    ProgramOf program{w.program};
    MainWindow win{*w.wizard};
    hvn::testing::LinkRecorder links;
    QString company = w.path(QStringLiteral("company.db"));

    Day()
    {
        win.setEndNow([this](int code) { w.endedWith = code; });
        links.opens = true;
    }

    // Ticks or unticks an option box on the options frame as a user does, then Save.
    void setOption(const QString& caption, bool on)
    {
        withText<QPushButton>(win, QStringLiteral("&Options"))->click();
        QWidget* frame = win.optionsFrame();
        ASSERT_TRUE(frame->isVisibleTo(&win));
        QCheckBox* box = withText<QCheckBox>(*frame, caption);
        ASSERT_NE(box, nullptr) << caption.toStdString();
        if (box->isChecked() != on)
            box->click();
        ASSERT_EQ(box->isChecked(), on) << w.prompter.texts().join(u'|').toStdString();
        withText<QPushButton>(*frame, QStringLiteral("&Save"))->click();
        ASSERT_FALSE(frame->isVisibleTo(&win));
    }

    // The invoices through the pages by the window's own buttons, then Finish; the log window
    // that opens is read (and saved when `saveTo` is given) and closed.
    QStringList importInvoices(const QString& saveTo = {})
    {
        settings::Options& o = w.options();
        o.txtFileName = kBatchFixtures + u"invoices.csv"_qs;
        o.setChecked(&settings::Options::chkHasFieldNames, true);
        o.select(&settings::Options::cboDelimiter, 1);
        (void)o.selectText(&settings::Options::cboTxnType, u"Invoice"_qs);
        win.refresh();
        QStringList shown;
        WhenModal<txn::LogWindow> log([&](txn::LogWindow& lw) {
            shown = shownLog(lw);
            if (!saveTo.isEmpty()) {
                lw.setSaveDialog([&](QWidget*, const QString&, QString* chosen) {
                    *chosen = QStringLiteral("Comma Delimited Text (*.csv)");
                    return saveTo;
                });
                lw.cmdSaveClick();
            }
            lw.reject();
        });
        for (int i = 0; i < 5 && w.wizard->currentStep() < 5; ++i)
            win.navButton(1)->click();
        EXPECT_EQ(w.wizard->currentStep(), 5) << w.prompter.texts().join(u'|').toStdString();
        // The item settings page: new items are services booked to Sales; the log is kept.
        (void)o.selectText(&settings::Options::cboQBAccount, u"Sales"_qs);
        (void)o.selectText(&settings::Options::cboQBItemType, u"Service"_qs);
        o.setChecked(&settings::Options::chkExceptionFile, true);
        win.refresh();
        win.navButton(2)->click();
        EXPECT_EQ(log.seen(), 1) << w.prompter.texts().join(u'|').toStdString();
        return shown;
    }

    void expectBooks(const QStringList& invoices)
    {
        EXPECT_EQ(invoicesOf(company), invoices);
        QStringList broken;
        QString unread;
        EXPECT_TRUE(objlib::checkBooksAt(company, &broken, &unread)) << unread.toStdString();
        EXPECT_EQ(broken, QStringList());
    }
};

const QStringList kThreeInvoices{u"B-1001|45.50|45.50"_qs, u"B-1002|29.00|29.00"_qs, u"B-1003|10.00|10.00"_qs};

} // namespace

TEST(FirstDay, SameFileAgainWithSkipThenReplaceThenZoomHelpAndAbout)
{
    Day d;
    WizardWorld& w = d.w;
    ASSERT_TRUE(d.win.init({}));
    w.store->write(u"MapFiles"_qs, u"Invoice"_qs, kBatchFixtures + u"invoice_map.dat"_qs);
    d.win.show();
    d.win.activate();
    // The same file again is asked about; the duplicate options ask before they are set.
    w.prompter.answerWhenContains(u"same file used for the last import"_qs, core::Answer::Ok);
    w.prompter.answerWhenContains(u"Continue setting this option?"_qs, core::Answer::Yes);

    // The first import, its log saved.
    const QString saved = w.path(u"first import.csv"_qs);
    const QStringList first = d.importInvoices(saved);
    EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs) << w.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(first.filter(u"Imported"_qs).size(), 4) << first.join(u'\n').toStdString();
    EXPECT_TRUE(QString::fromUtf8(readAll(saved)).contains(u"B-1003"_qs));
    d.expectBooks(kThreeInvoices);

    // Again with skip: every row is already there, nothing is written twice.
    d.setOption(u"Skip transactions with matching"_qs, true);
    EXPECT_TRUE(w.options().chkIgnoreDups.checked);
    const QStringList skipped = d.importInvoices();
    EXPECT_EQ(skipped.filter(u"Transaction Exists in QuickBooks"_qs).size(), 4) << skipped.join(u'\n').toStdString();
    EXPECT_TRUE(w.prompter.texts().contains(u"Invoices Imported to QuickBooks. Exceptions occurred.\r\nThe transaction "
                                            "log will now load. Examine this log for transactions that did not process."_qs))
        << w.prompter.texts().join(u'|').toStdString();
    d.expectBooks(kThreeInvoices);

    // Again with replace (skip given up): the old invoices go, the new ones take their place.
    d.setOption(u"Skip transactions with matching"_qs, false);
    d.setOption(u"Replace transactions with matching"_qs, true);
    EXPECT_TRUE(w.options().chkDeleteDups.checked);
    const QStringList replaced = d.importInvoices();
    EXPECT_EQ(replaced.filter(u"Imported"_qs).size(), 4) << replaced.join(u'\n').toStdString();
    EXPECT_TRUE(replaced.filter(u"Exists"_qs).isEmpty()) << replaced.join(u'\n').toStdString();
    d.expectBooks(kThreeInvoices);

    // The zoom window over the file grid, Help and About, each closed again.
    for (int i = 0; i < 3 && w.wizard->currentStep() < 3; ++i)
        d.win.navButton(1)->click();
    ASSERT_EQ(w.wizard->currentStep(), 3) << w.prompter.texts().join(u'|').toStdString();
    int zoomRows = -1;
    int gapAtSmallest = -1;
    WhenModal<mapped::GridZoomWindow> zoom([&](mapped::GridZoomWindow& z) {
        zoomRows = z.view()->model()->rowCount();
        // The grid's caption and the note beside it keep apart however narrow the window.
        z.resize(z.minimumSizeHint());
        QCoreApplication::processEvents();
        const QRect caption = z.findChild<QLabel*>(u"lblGridCaption"_qs)->geometry();
        const QRect note = z.findChild<QLabel*>(u"Label4"_qs)->geometry();
        gapAtSmallest = note.left() - caption.right() - 1;
        EXPECT_LE(note.right(), z.width()) << "the note runs past the window's edge";
        z.reject();
    });
    d.win.findChild<QPushButton*>(u"cmdZoom1"_qs)->click();
    EXPECT_EQ(zoom.seen(), 1);
    EXPECT_EQ(zoomRows, 4) << "one row per mapped row";
    EXPECT_GE(gapAtSmallest, 3 * d.win.fontMetrics().averageCharWidth());
    QString helpShown;
    WhenModal<HelpWindow> help([&](HelpWindow& h) {
        helpShown = h.windowTitle();
        h.close();
    });
    d.win.findChild<QPushButton*>(u"cmdHelp"_qs)->click();
    EXPECT_EQ(help.seen(), 1);
    EXPECT_FALSE(helpShown.isEmpty());
    QString paging;
    WhenModal<AboutWindow> about([&](AboutWindow& a) {
        a.FSR_Check_Timer();
        paging = a.findChild<QLabel*>(u"lblPaging"_qs)->text();
        a.close();
    });
    d.win.findChild<QPushButton*>(u"cmdAbout"_qs)->click();
    EXPECT_EQ(about.seen(), 1);
    EXPECT_NE(paging, u"0  Bytes Free"_qs) << "a machine without swap shows none";
    EXPECT_EQ(w.endedWith, -1);
    d.expectBooks(kThreeInvoices);
}
