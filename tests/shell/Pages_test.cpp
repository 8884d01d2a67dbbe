// The wizard's pages as a user works them, offscreen: cells edited in place, rows deleted,
// maps cleared or refused and then rebuilt, sources that are not text, the company file.
#include "WizardTestSupport.h"
#include "core/Text.h"
#include "ui/core/GridTableWidget.h"
#include "ui/shell/MainWindow.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;

namespace {

// Compared as a whole with the list of messages, so the test demands this exact wording and no
// second message.
const QString kNothingMapped = QStringLiteral(
    "No data fields were mapped to the QuickBooks fields. Map each field in Red with a field from the import file");

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves only this helper when it fails. The file
// is closed on return, so the wizard can read all of it at once.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The real window over a wizard with the invoice fixture chosen on page 0.
struct Pages {
    // Must stand before win, which is built from *w.wizard. Members are destroyed in reverse
    // order, so the window goes before the wizard it refers to.
    WizardWorld w;
    MainWindow win{*w.wizard};

    explicit Pages(const QString& source = {})
    {
        win.setEndNow([](int) {});
        EXPECT_TRUE(win.init({}));
        win.show();
        // The choices are written to the options directly, past the controls, so win.refresh() has
        // to follow once all of them are set.
        settings::Options& o = w.options();
        o.txtFileName = source.isEmpty() ? w.fixture(QStringLiteral("invoices.csv")) : source;
        o.setChecked(&settings::Options::chkHasFieldNames, true);
        o.select(&settings::Options::cboDelimiter, 1);
        EXPECT_TRUE(o.selectText(&settings::Options::cboTxnType, QStringLiteral("Invoice")));
        win.refresh();
    }
    void next() { win.navButton(1)->click(); }
    [[nodiscard]] int page() const { return win.pages()->currentIndex(); }
    // Presses Next until the page is reached. A refused Next leaves the page unchanged, and the
    // assertion then ends the loop, which would otherwise run forever. It leaves only this helper,
    // so callers that depend on the page check it again.
    void toPage(int page)
    {
        while (this->page() < page) {
            const int before = this->page();
            next();
            ASSERT_NE(this->page(), before) << w.prompter.texts().join(u'|').toStdString();
        }
    }
    // The caption is compared with its ampersand, as text() returns it, so "&Delete Selected Rows"
    // must be given in full. ASSERT cannot be used in a function that returns a value, so a miss
    // is recorded with ADD_FAILURE and null is returned.
    QPushButton* button(const QString& caption)
    {
        for (QPushButton* b : win.findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
    QTableView* view(const char* name) { return win.findChild<QTableView*>(QString::fromLatin1(name)); }
    // Looks for the piece in all the messages since the last reset, joined by line breaks.
    [[nodiscard]] bool saidSomething(const QString& piece) const { return w.prompter.texts().join(u'\n').contains(piece); }
};

// Delivers the press straight to the widget, whatever has the focus, and returns once it has been
// handled. No release is sent.
void pressKey(QWidget& w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

// Puts a word into a numeric column, sees Next refuse it and mark the cell, then corrects the same
// cell and sees Next go through.
TEST(Pages, EditedMappedCellIsValidatedOnNextAndTheFixLetsThroughIt)
{
    Pages p;
    p.w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Invoice"), p.w.invoiceMap());
    p.toPage(3);
    core::Grid& fg3 = p.w.wizard->fg3();
    QTableView* view = p.view("fg3");
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    const int qty = fg3.colIndex(QStringLiteral("Quantity"));
    ASSERT_GE(qty, 0);

    // Required columns carry the red header the validation reads back, and show it.
    int required = -1;
    // Stops at the first red heading. The column stays -1 if none is red, which the check below
    // catches.
    for (int c = 0; c < fg3.cols() && required < 0; ++c)
        if (fg3.style(0, c).fore == core::kRed)
            required = c;
    ASSERT_GE(required, 0);
    EXPECT_EQ(model->headerData(required, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Quantity is not a required column, so its heading carries no colour of its own and the model
    // answers with an invalid value.
    EXPECT_FALSE(model->headerData(qty, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // The model leaves out the heading row, so its row 1 is row 2 of the grid. That is why the
    // text and the style are read from fg3 at row 2.
    const QModelIndex cell = model->index(1, qty);
    ASSERT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    ASSERT_TRUE(model->setData(cell, QStringLiteral("lots"), Qt::EditRole));
    EXPECT_EQ(fg3.text(2, qty), QStringLiteral("lots"));
    // Drops the earlier messages, so that what is found next was said by this Next.
    p.w.prompter.reset();
    p.next();
    EXPECT_EQ(p.page(), 3);
    EXPECT_TRUE(p.saidSomething(QStringLiteral("\"Quantity\" column must contain a numeric value")))
        << p.w.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(fg3.style(2, qty).back, core::kYellow);
    // The grid's style and the colour the view paints must agree, so both are checked for the same
    // cell.
    EXPECT_EQ(model->data(cell, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(fg3.cursorRow, 0) << "the window scrolled to the failing row and took the request";

    ASSERT_TRUE(model->setData(cell, QStringLiteral("3"), Qt::EditRole));
    p.w.prompter.reset();
    p.next();
    // Next goes from 3 to 5 here, as page 4 does not apply to this import.
    EXPECT_EQ(p.page(), 5) << p.w.prompter.texts().join(u'|').toStdString();
}

TEST(Pages, FileGridKeepsRecordNumbersFixedAndDeletesSelectedRows)
{
    Pages p;
    p.toPage(1);
    core::Grid& fg1 = p.w.wizard->fg1();
    ASSERT_EQ(fg1.rows(), 4);
    QTableView* view = p.view("fg1");
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "record numbers are not edited";
    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("Anne"), Qt::EditRole));
    EXPECT_EQ(fg1.text(1, 2), QStringLiteral("Anne"));

    QPushButton* remove = p.button(QStringLiteral("&Delete Selected Rows"));
    ASSERT_NE(remove, nullptr);
    // Nothing is selected yet, so the click must only give the message and leave all four rows.
    remove->click();
    EXPECT_TRUE(p.saidSomething(QStringLiteral("No rows selected.")));
    EXPECT_EQ(fg1.rows(), 4);

    // The first and the last record go; the middle one is record 1 now.
    for (int row : {0, 2})
        view->selectionModel()->select(model->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    remove->click();
    ASSERT_EQ(fg1.rows(), 2);
    // The row left was record 2. Its first cell now reads 1, so deleting also numbers the records
    // again, while the other cells keep their data.
    EXPECT_EQ(fg1.rowTexts(1), (QStringList{QStringLiteral("1"), QStringLiteral("INV-1"), QStringLiteral("Ann"),
                                            QStringLiteral("Gadget"), QStringLiteral("1")}));
    EXPECT_EQ(model->rowCount(), 1);
}

// A refresh of the pages, at an import's start and at its Stop, reloads every grid view: a
// view of 20,000 rows is filled, measured and painted at once, and skips the rows hidden.
TEST(Pages, AGridViewOfTwentyThousandRowsReloadsAtOnce)
{
    constexpr int kRows = 20000, kCols = 40;
    // Starts with the heading row alone. The 20,000 rows added after it are grid rows 1 to 20000,
    // which are the view's rows 0 to 19999.
    core::Grid g(1, kCols);
    QStringList cells;
    for (int c = 0; c < kCols; ++c)
        cells << QStringLiteral("Field %1").arg(c);
    g.setRowTexts(0, cells);
    for (int r = 1; r <= kRows; ++r)
        g.addRow(cells);
    // The view is given a function that returns the grid, and it shows later changes to the grid
    // after reload(), which is why each change below is followed by one.
    core::GridTableWidget view([&g]() -> core::Grid& { return g; });
    view.reload();
    // What the view asks of the model while it measures a thousand rows near the end.
    QAbstractItemModel* model = view.model();
    QElapsedTimer clock;
    clock.start();
    qsizetype read = 0;
    for (int r = kRows - 1000; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            read += model->index(r, c).data().toString().size();
    // The loop reads 1000 rows of 40 cells, 40,000 in all, within half a second. A lookup that
    // walked the rows from the top for each cell would be far slower this near the end.
    EXPECT_LT(clock.elapsed(), 500);
    // Ten names have 7 characters and thirty have 8, so a row gives 70 + 240 = 310 and the
    // thousand rows 310,000.
    EXPECT_EQ(read, 1000 * (10 * 7 + 30 * 8)); // "Field 0".."Field 39"
    EXPECT_EQ(model->rowCount(), kRows);

    g.setRowHidden(2, true);
    view.reload();
    EXPECT_EQ(view.model()->rowCount(), kRows - 1);
    // With grid row 2 hidden, view row 0 is grid row 1 and view row 1 is grid row 3. The hidden
    // row has no view row, hence -1, and grid row 20000 moves up from view row 19999 to 19998.
    EXPECT_EQ(view.gridModel()->gridRow(1), 3);
    EXPECT_EQ(view.gridModel()->tableRow(2), -1);
    EXPECT_EQ(view.gridModel()->tableRow(kRows), kRows - 2);
}

TEST(Pages, ClearMapThenNextSaysNothingIsMappedAndKeepsTheMapFile)
{
    Pages p;
    const QString map = p.w.invoiceMap();
    p.w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Invoice"), map);
    // Taken before the map page is opened, so the comparison at the end covers opening, clearing
    // and the refused Next.
    const QByteArray before = fileBytes(map);
    p.toPage(2);
    QPushButton* clear = p.button(QStringLiteral("Clea&r Map"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    p.w.prompter.reset();
    p.next();
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(p.w.prompter.texts(), QStringList{kNothingMapped});
    EXPECT_EQ(fileBytes(map), before);
}

TEST(Pages, AfterARefusedMapFieldMatchThenNextSavesTheNewBindings)
{
    Pages p;
    const QString map = p.w.path(QStringLiteral("refused map.dat"));
    // The fixture has no heading called Client, so this saved map cannot fit the source and is
    // refused when page 2 is built.
    writeAll(map, "[HVN 4.0 Map]\r\nCustomer,Client\r\n");
    p.w.store->write(QStringLiteral("MapFiles"), QStringLiteral("Invoice"), map);
    p.toPage(2);
    EXPECT_TRUE(p.saidSomething(QStringLiteral("Saved map does not match")));
    EXPECT_TRUE(p.w.wizard->fg2().mapRefused());

    QPushButton* match = p.button(QStringLiteral("Field &Match"));
    ASSERT_NE(match, nullptr);
    // Field Match binds Customer to the heading of the same name, which gives Next something valid
    // to save over the refused map.
    match->click();
    p.w.prompter.reset();
    p.next();
    const QString saved = QString::fromUtf8(fileBytes(map));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("[HVN 4.0 Map]\r\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\nCustomer,Customer\r\n"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("Client")));

    // The next build of the page restores what was saved, without a warning.
    while (p.page() > 1)
        p.win.navButton(0)->click();
    p.w.prompter.reset();
    p.next();
    EXPECT_FALSE(p.saidSomething(QStringLiteral("Saved map does not match")));
    EXPECT_FALSE(p.w.wizard->fg2().mapRefused());
}

TEST(Pages, SourceThatIsNotTextIsRefusedByNameAndUtf16IsRead)
{
    {
        // A world of its own supplies the folder for the source file, because Pages creates its
        // world only after it is given the path. It is declared first and so outlives p.
        WizardWorld scratch;
        const QString png = scratch.path(QStringLiteral("picture.csv"));
        static const char kPngHead[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
        // The bytes contain zeros, so the length is passed explicitly; otherwise the array would
        // be cut at the first zero. The 1 taken off is the literal's own terminator.
        writeAll(png, QByteArray(kPngHead, sizeof kPngHead - 1));
        Pages p(png);
        p.next();
        EXPECT_EQ(p.page(), 0);
        EXPECT_TRUE(p.saidSomething(png + QStringLiteral(" is not a text file")))
            << p.w.prompter.texts().join(u'|').toStdString();
    }
    WizardWorld scratch;
    const QString wide = scratch.path(QStringLiteral("wide.csv"));
    // WriteBom puts a byte order mark in front of the text, which marks it as UTF-16 and gives its
    // byte order.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    writeAll(wide, utf16.encode(QString::fromUtf8(fileBytes(scratch.fixture(QStringLiteral("invoices.csv"))))));
    Pages p(wide);
    p.next();
    ASSERT_EQ(p.page(), 1) << p.w.prompter.texts().join(u'|').toStdString();
    // The same content as the plain fixture in another encoding, so the same four rows, headings
    // and last customer must come out.
    EXPECT_EQ(p.w.wizard->fg1().rows(), 4);
    EXPECT_EQ(p.w.wizard->fg1().colKey(1), QStringLiteral("Invoice No"));
    EXPECT_EQ(p.w.wizard->fg1().text(3, 2), QStringLiteral("Bob"));
}

TEST(Pages, SourcePageNamesTheOpenCompanyFile)
{
    Pages p;
    auto* label = p.win.findChild<QLabel*>(QStringLiteral("lblCompanyFile"));
    ASSERT_NE(label, nullptr);
    // The label shows the path with the platform's separators, so the expected path is converted
    // before the comparison.
    EXPECT_TRUE(label->text().contains(QDir::toNativeSeparators(p.w.path(QStringLiteral("company.db")))))
        << label->text().toStdString();
}

TEST(Pages, MissingCompanyPathIsNamedAndOpenCompanyFileRetriesWithTheChosenFile)
{
    WizardWorld w({}, {}, false);
    const QString chosen = w.path(QStringLiteral("chosen.db"));
    QString error;
    // Created beforehand, because the picker below only hands back a path and the retry needs a
    // real company file there.
    ASSERT_TRUE(objlib::CompanyFile::create(chosen, {}, &error)) << error.toStdString();
    // setUi receives a whole new set of callbacks, so endNow is set here along with the picker. It
    // records the exit code in the world, where -1 means it was not called.
    WizardUi ui;
    ui.endNow = [&w](int code) { w.endedWith = code; };
    int picked = 0;
    ui.pickCompanyFile = [&] {
        ++picked;
        return chosen;
    };
    w.wizard->setUi(ui);
    // Init asks its question while it runs, so the answer has to be waiting before the call. Extra
    // stands for the message's additional button, here the one that opens another company file.
    w.prompter.push(core::Answer::Extra);
    ASSERT_TRUE(w.wizard->Init());
    EXPECT_EQ(picked, 1);
    ASSERT_FALSE(w.prompter.asked().empty());
    const core::Message& first = w.prompter.asked().front();
    EXPECT_EQ(first.extraButton, QStringLiteral("Open Company File..."));
    EXPECT_EQ(first.buttons, core::Buttons::RetryCancel);
    // The text must name the path that failed, so the user can tell which file is meant, and must
    // not advise starting QuickBooks.
    EXPECT_TRUE(first.text.contains(w.path(QStringLiteral("company.db")))) << first.text.toStdString();
    EXPECT_FALSE(first.text.contains(QStringLiteral("start QuickBooks")));
    EXPECT_EQ(w.endedWith, -1);
    ASSERT_NE(w.app->companyFile(), nullptr);
    // The path of the file now open proves that Init went on with the chosen file instead of
    // trying the first path again.
    EXPECT_EQ(w.app->companyFile()->path(), chosen);
}

TEST(Pages, DropDownColumnIsEditedByPickingAnEntry)
{
    // The cell holds "odd", which is not among the two entries given to its column below, to show
    // that an unlisted value survives opening the editor.
    core::Grid g = core::Grid::fromRows(
        {{QStringLiteral("Item"), QStringLiteral("Sales Tax Code")}, {QStringLiteral("Widget"), QStringLiteral("odd")}});
    g.setColComboList(1, {QStringLiteral("Tax"), QStringLiteral("Non")});
    core::GridTableWidget view([&g]() -> core::Grid& { return g; }, true);
    view.reload();
    QStyleOptionViewItem option;
    // The test makes the delegate's calls itself, in the order a view would: create the editor,
    // fill it, write it back. The pointer owns the editor and is declared after the view, so the
    // editor is deleted first and the view does not delete it again.
    std::unique_ptr<QWidget> editor(view.itemDelegate()->createEditor(&view, option, view.model()->index(0, 1)));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    view.itemDelegate()->setEditorData(box, view.model()->index(0, 1));
    EXPECT_EQ(box->currentText(), QStringLiteral("odd")) << "opening the list changes nothing";
    box->setCurrentIndex(box->findText(QStringLiteral("Non")));
    view.itemDelegate()->setModelData(box, view.model(), view.model()->index(0, 1));
    EXPECT_EQ(g.text(1, 1), QStringLiteral("Non"));
    // Column 0 has no list of entries, so its editor must not be a combo box.
    std::unique_ptr<QWidget> plain(view.itemDelegate()->createEditor(&view, option, view.model()->index(0, 0)));
    EXPECT_EQ(qobject_cast<QComboBox*>(plain.get()), nullptr);
}

TEST(Pages, EnterIsNextEscapeIsCancelAndTheWindowButtonsAnswer)
{
    Pages p;
    EXPECT_TRUE(p.win.navButton(1)->isDefault());
    // Sent to the window and not to the button, so it is the window that must turn Enter into a
    // press of its default button.
    pressKey(p.win, Qt::Key_Return);
    EXPECT_EQ(p.page(), 1);
    // Queued first, because the question is asked and answered while the Escape press is still
    // being handled.
    p.w.prompter.push(core::Answer::Cancel);
    pressKey(p.win, Qt::Key_Escape);
    EXPECT_EQ(p.w.prompter.texts(), QStringList{QStringLiteral("Exit Wizard?")});
    EXPECT_EQ(p.page(), 1);
    // Every window below the pages is built: their buttons answer.
    for (const auto& [name, enabled] : {std::pair{"cmdAbout", true}, std::pair{"cmdHelp", true}, std::pair{"cmdZoom", true},
                                        std::pair{"cmdZoom1", true}}) {
        SCOPED_TRACE(name);
        auto* b = p.win.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), enabled);
    }
    // The edition's name stands on the side panel of page 0.
    auto* line1 = p.win.findChild<QLabel*>(QStringLiteral("lblProductNameLine1"));
    ASSERT_NE(line1, nullptr);
    EXPECT_EQ(line1->text(), QStringLiteral("Halvern"));
}
