// Page 0's source row in the real main window, offscreen: the sheet list filled when the file
// name is left, its preselection, the Quicken set-up, the option buttons and Browse.
#include "WizardTestSupport.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SourcePage.h"
#include "sources/SourceRow.h"
#include "support/QStringPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace hvn;
using namespace hvn::shell;
using namespace Qt::StringLiterals;
using hvn::shell::testing::WizardWorld;

namespace {

// The folder and "/excel/" are joined at compile time, so HVN_FIXTURES_DIR has to be a macro
// holding a string literal; only the file name is added at run time.
QString excelFixture(const char* name)
{
    return QStringLiteral(HVN_FIXTURES_DIR "/excel/") + QString::fromUtf8(name);
}
QString ownFixture(const char* name)
{
    return QStringLiteral(HVN_SOURCE_DIR "/tests/sources/fixtures/") + QString::fromUtf8(name);
}

// The texts come back in list order, so comparing them checks the order as well as the names. An
// empty box gives an empty list.
QStringList itemsOf(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out.append(c->itemText(i));
    return out;
}

// `w` is declared before `win` because `win` is built on `*w.wizard`; members are destroyed in
// reverse, so the window also goes before the wizard it refers to. `file` and `sheet` point at
// children found in `win` and must not be used after it.
struct Page0 {
    WizardWorld w;
    MainWindow win;
    QLineEdit* file = nullptr;
    QComboBox* sheet = nullptr;

    // The saved sheet goes into the store before init(), so that it is there however early
    // start-up reads it. ASSERT_ macros cannot be used in a constructor, so a failed init is
    // recorded and construction goes on.
    explicit Page0(const QStringList& args, const QString& savedSheet = {}) : w(args), win(*w.wizard)
    {
        if (!savedSheet.isEmpty())
            w.store->write(u"XLSheet"_s, u"XLSheet"_s, savedSheet);
        win.setEndNow([](int) {});
        EXPECT_TRUE(win.init({}));
        win.show();
        win.activate();
        file = win.findChild<QLineEdit*>(u"txtFileName"_s);
        sheet = win.findChild<QComboBox*>(u"cboXLSheet"_s);
    }
    // QLineEdit::setText() emits textChanged but not textEdited, which Qt keeps for edits by the
    // user; the second signal is therefore emitted by hand to pass for typing.
    void type(const QString& name)
    {
        file->setText(name);
        emit file->textEdited(name);
    }
    // Sends the event straight to the box without moving the focus, so it can be repeated on the
    // same box and the reason can be picked freely. sendEvent() delivers before it returns: a test
    // can check the results on the next line.
    void leave(Qt::FocusReason why = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, why);
        QApplication::sendEvent(file, &out);
    }
};

} // namespace

TEST(SourcePage, LeavingTheFileNameFillsTheSheetListAndTheSwitchPicksInAnyCase)
{
    Page0 p({u"/XL_SHEET=axisdatumlevels"_s});
    ASSERT_NE(p.sheet, nullptr);
    p.type(excelFixture("profiles.xls"));
    p.leave(Qt::ActiveWindowFocusReason); // another window of ours took the focus: not left
    EXPECT_EQ(p.sheet->count(), 0);
    p.leave();
    // The sheet picked is the fourth of five, so falling back to the first one could not pass for
    // a match.
    EXPECT_EQ(itemsOf(p.sheet), (QStringList{u"PROFILEDEF"_s, u"AXISDEF"_s, u"TRAVERSALCHAINAGE"_s, u"AXISDATUMLEVELS"_s,
                                             u"PROFILELEVELS"_s}));
    EXPECT_EQ(p.sheet->currentText(), u"AXISDATUMLEVELS"_s);
    EXPECT_FALSE(p.sheet->isVisible()); // typing does not arrange the row
    EXPECT_FALSE(p.w.wizard->options().Excel95File);
    EXPECT_TRUE(p.w.prompter.asked().empty()) << p.w.prompter.texts().join(u'|').toStdString();

    // Next loads the preselected sheet.
    auto* types = p.win.findChild<QComboBox*>(u"cboTxnType"_s);
    // findText() gives -1 for a type not in the list, which would leave the box without a
    // selection.
    types->setCurrentIndex(types->findText(u"Invoice"_s));
    for (QCheckBox* b : p.win.findChildren<QCheckBox*>())
        if (b->text() == u"File has field names in first row"_s)
            b->setChecked(true);
    p.win.navButton(1)->click();
    EXPECT_EQ(p.w.wizard->currentStep(), 1) << p.w.prompter.texts().join(u'|').toStdString();
    // Reaching step 1 does not tell which sheet was loaded; the cell texts do.
    EXPECT_EQ(p.w.wizard->fg1().rowTexts(1), (QStringList{u"1"_s, u"P8.2"_s, u"265.21206"_s, u"266.80039"_s}));
}

TEST(SourcePage, PreselectionRulesPerSourceKind)
{
    struct Case {
        const char* name;
        QStringList args;
        QString saved;
        QString file;
        QString selected;
    };
    const QString xls = excelFixture("profiles.xls");
    const QString xlsx = ownFixture("kinds.xlsx");
    // A switch shuts out the saved sheet even when it names none: "Nope" with "AXISDEF" saved ends
    // on the first sheet, PROFILEDEF. Case counts only for a sheet saved for an xlsx: "Invoices"
    // does not match the listed "invoices", so the first entry, "notes", is taken.
    const std::vector<Case> cases{
        {"xls switch naming no sheet: first sheet, not the saved one",
         {u"/XL_SHEET=Nope"_s},
         u"AXISDEF"_s,
         xls,
         u"PROFILEDEF"_s},
        {"xls saved sheet in another case", {}, u"axisdef"_s, xls, u"AXISDEF"_s},
        {"xls with neither", {}, {}, xls, u"PROFILEDEF"_s},
        {"xlsx lists lower-cased; the switch ignores case", {u"/XL_SHEET=INVOICES"_s}, {}, xlsx, u"invoices"_s},
        {"xlsx saved sheet must match exactly", {}, u"Invoices"_s, xlsx, u"notes"_s},
        {"xlsx saved sheet as listed", {}, u"invoices"_s, xlsx, u"invoices"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and window, so neither a saved sheet nor a filled list
        // carries over to the next.
        Page0 p(c.args, c.saved);
        p.type(c.file);
        p.leave();
        EXPECT_EQ(p.sheet->currentText(), c.selected);
    }
}

TEST(SourcePage, QuickenNamesFixTheCommaAndShortNamesChangeNothing)
{
    Page0 p({});
    // A reference to the live options, so the checks after each leave() see what that name
    // changed.
    settings::Options& o = p.w.wizard->options();
    p.type(u"/d/bank.qif"_s);
    p.leave();
    EXPECT_EQ(o.cboDelimiter.text(), u"Comma"_s);
    EXPECT_FALSE(o.cboDelimiter.enabled || o.cboNewRecChar.enabled || o.cboXLSheet.enabled);
    p.type(u"a.b"_s);
    p.leave();
    // Still disabled from the .qif name: "a.b" was passed over. Had it been handled like the .txt
    // name below, the boxes would be enabled again here.
    EXPECT_FALSE(o.cboDelimiter.enabled);
    p.type(u"/d/rows.txt"_s);
    p.leave();
    EXPECT_TRUE(o.cboDelimiter.enabled && o.cboNewRecChar.enabled && o.cboXLSheet.enabled);
    // Leaving the Quicken name enables the boxes but does not bring back another delimiter.
    EXPECT_EQ(o.cboDelimiter.text(), u"Comma"_s);
}

TEST(SourcePage, OptionButtonsArrangeTheRowAndRenameTheButton)
{
    Page0 p({});
    auto* button = p.win.findChild<QPushButton*>(u"cmdFileOpen"_s);
    auto* label = p.win.findChild<QLabel*>(u"lblDelimiter"_s);
    auto* heading = p.win.findChild<QLabel*>(u"lblDelimiterSheet"_s);
    QRadioButton* file = nullptr;
    QRadioButton* dsn = nullptr;
    // Any radio button of the window not labelled "DSN" lands in `file`, the last one found
    // winning; another such button in the window could change which one the test clicks.
    for (QRadioButton* r : p.win.findChildren<QRadioButton*>())
        (r->text() == u"DSN"_s ? dsn : file) = r;
    ASSERT_TRUE(button && label && heading && file && dsn);
    EXPECT_EQ(button->text(), u"&Browse..."_s);

    p.type(u"/d/book.xlsx"_s);
    dsn->click();
    EXPECT_EQ(button->text(), u"&Connect"_s);
    // The workbook name is dropped on the change to DSN, unlike the "DSN=" text at the end of this
    // test.
    EXPECT_EQ(p.file->text(), QString());
    EXPECT_EQ(heading->text(), u"Select a database object to use:"_s);
    EXPECT_EQ(label->text(), u"Object"_s);

    p.type(u"/d/data.accdb"_s);
    file->click();
    // Coming back from DSN gives the caption without the dots it had at start-up.
    EXPECT_EQ(button->text(), u"&Browse"_s);
    EXPECT_EQ(heading->text(), u"Select an Access Table/Query to use:"_s);
    p.type(u"/d/book.xlsm"_s);
    dsn->click();
    p.type(u"DSN=Books"_s); // a data source stays when DSN is chosen again
    file->click();
    dsn->click();
    EXPECT_EQ(p.file->text(), u"DSN=Books"_s);
}

TEST(SourcePage, BrowseArrangesTheRowForTheChosenWorkbookAndRemembersIt)
{
    Page0 p({});
    auto* button = p.win.findChild<QPushButton*>(u"cmdFileOpen"_s);
    auto* label = p.win.findChild<QLabel*>(u"lblDelimiter"_s);
    auto* heading = p.win.findChild<QLabel*>(u"lblDelimiterSheet"_s);
    struct Call {
        QString folder;
        int filter;
    };
    std::vector<Call> calls;
    QString answer = ownFixture("kinds.xlsx");
    QStringList filters;
    // Stands in for the file dialog, which would otherwise wait for a user. It captures by
    // reference, so changing `answer` later changes what the next click returns, and `calls` keeps
    // what the page passed in.
    p.win.findChild<SourcePage*>()->setOpenDialog(
        [&](QWidget*, const QString& folder, const QStringList& f, int index, int* chosen) {
        calls.push_back({folder, index});
        filters = f;
        *chosen = 1;
        return answer;
    });
    button->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].filter, 0);
    EXPECT_EQ(filters.size(), 5);
    EXPECT_EQ(filters.front(), u"Text or Excel Files (*.txt *.csv *.tab *.asc *.xls *.xlsx *.xlsm *.xlsb)"_s);
    EXPECT_EQ(p.file->text(), answer);
    // Unlike a typed name, a browsed one arranges the row at once, so the sheet box shows.
    EXPECT_TRUE(p.sheet->isVisible());
    EXPECT_EQ(label->text(), u"Sheet"_s);
    EXPECT_EQ(heading->text(), u"Select an Excel sheet to use:"_s);
    EXPECT_EQ(itemsOf(p.sheet), (QStringList{u"Notes"_s, u"Invoices"_s})); // as the workbook names them
    EXPECT_EQ(p.w.store->read(u"FilePath"_s, u"FilePath"_s), answer);

    // The next Browse starts in that folder on the filter chosen; closing it without a choice
    // empties the box and keeps the rest.
    answer.clear();
    button->click();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].filter, 1);
    EXPECT_EQ(calls[1].folder, QStringLiteral(HVN_SOURCE_DIR "/tests/sources/fixtures/"));
    EXPECT_EQ(p.file->text(), QString());
    EXPECT_EQ(p.sheet->count(), 2);
    // The empty answer clears the box but does not overwrite the saved path, so a later Browse
    // still has a folder to start from.
    EXPECT_EQ(p.w.store->read(u"FilePath"_s, u"FilePath"_s), ownFixture("kinds.xlsx"));
}

// Only folders are tested for existence: x.csv is never created, and neither are "gone" and
// "missing". A switch folder comes back as given, without a slash at the end, while the folder of
// the saved file keeps its slash.
TEST(BrowseStartFolder, SwitchFolderThenSavedFileFolder)
{
    QTemporaryDir tmp;
    const QString here = tmp.path() + u'/';
    EXPECT_EQ(sources::browseStartFolder(tmp.path(), here + u"gone/x.csv"_s), tmp.path());
    // The folder of the saved file exists here, yet the result is empty: a switch that is set but
    // wrong is not replaced by the saved folder.
    EXPECT_EQ(sources::browseStartFolder(here + u"missing"_s, here + u"x.csv"_s), QString()); // saved not tried
    EXPECT_EQ(sources::browseStartFolder(QString(), here + u"x.csv"_s), here);
    EXPECT_EQ(sources::browseStartFolder(QString(), here + u"gone/x.csv"_s), QString());
    EXPECT_EQ(sources::browseStartFolder(QString(), QString()), QString());
}
