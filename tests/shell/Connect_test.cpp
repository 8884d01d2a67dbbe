// Connect on the real main window: the DSN option, our data-source dialog, the connect
// string without its password, the table list, and Next loading the chosen table.
#include "WizardTestSupport.h"
#include "ui/shell/MainWindow.h"
#include "ui/sources/ConnectDialog.h"
#include "support/TempOdbc.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;

namespace {

// Fills the dialog once it is up; accept or cancel it.
void answerConnectDialog(const QString& dsn, const QString& password, bool accept)
{
    // The zero timer only fires once an event loop runs, which is the dialog's own loop inside the
    // click. So this must be called before the click; called after, the click would wait on a
    // dialog nobody answers. The captures are copies because this function has returned by then.
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<sources::ConnectDialog*>(QApplication::activeModalWidget());
        // In a lambda a failed ASSERT leaves only the lambda; the test that queued it carries on.
        ASSERT_NE(d, nullptr);
        auto* list = d->findChild<QComboBox*>(QStringLiteral("cboDataSource"));
        // The entry is looked up by its item data, not its caption. An unknown name gives -1,
        // which clears the selection.
        list->setCurrentIndex(list->findData(dsn));
        d->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("ann"));
        d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
        accept ? d->accept() : d->reject();
    });
}

// The DSN option chosen as a click does; false when the window has none.
bool chooseDsn(MainWindow& win)
{
    for (QRadioButton* b : win.findChildren<QRadioButton*>())
        if (b->text() == u"DSN") {
            b->setChecked(true);
            return true;
        }
    return false;
}

} // namespace

// Cancel comes first, while the options are still untouched, so an empty file name afterwards
// shows that the dialog's input was dropped. The same input is then accepted.
TEST(Connect, ChosenDataSourceBecomesTheSourceWithoutItsPasswordAndNextLoadsItsTable)
{
    if (!hvn::testing::haveSqliteOdbc())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // Declared before the wizard and window so that it is destroyed after them.
    hvn::testing::TempOdbc odbc;
    WizardWorld w;
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init([](int) {}));
    win.show();
    win.activate();
    ASSERT_TRUE(chooseDsn(win));
    auto* button = win.findChild<QPushButton*>(QStringLiteral("cmdFileOpen"));
    ASSERT_NE(button, nullptr);

    // A semicolon also separates the pairs of a connect string, so this password cannot be put
    // into one unquoted without being cut at "s3cret".
    answerConnectDialog(QStringLiteral("HvnTest"), QStringLiteral("s3cret;x"), false);
    button->click();
    EXPECT_TRUE(w.options().txtFileName.isEmpty());
    EXPECT_TRUE(w.prompter.asked().empty());

    answerConnectDialog(QStringLiteral("HvnTest"), QStringLiteral("s3cret;x"), true);
    button->click();
    // A prompt here means the connection did not go through, so the test stops and prints its text
    // instead of failing on every later check.
    ASSERT_TRUE(w.prompter.asked().empty()) << w.prompter.texts().join(u'\n').toStdString();
    const QString connect = w.options().txtFileName;
    // Keys without a blank before them: a driver does not know " UID".
    EXPECT_TRUE(connect.startsWith(QStringLiteral("DSN=HvnTest;"))) << connect.toStdString();
    EXPECT_FALSE(connect.contains(QStringLiteral("; "))) << connect.toStdString();
    EXPECT_FALSE(connect.contains(QStringLiteral("s3cret")));
    // The first table has a double quote in its name, the character that delimits SQL identifiers,
    // so loading it below works only if the name is escaped in the query.
    EXPECT_EQ(w.options().cboXLSheet.entries, QStringList({QStringLiteral("Cust\"omers"), QStringLiteral("Orders")}));
    EXPECT_EQ(w.options().cboXLSheet.text(), QStringLiteral("Cust\"omers"));

    auto* types = win.findChild<QComboBox*>(QStringLiteral("cboTxnType"));
    types->setCurrentIndex(types->findText(QStringLiteral("Invoice")));
    win.navButton(1)->click();
    EXPECT_EQ(w.wizard->fg1().rows(), 3);
    // The comma belongs to the value: a table cell must arrive whole, not split as a delimited
    // line would be.
    EXPECT_EQ(w.wizard->fg1().text(1, 2), QStringLiteral("Ann, Ltd"));
}

TEST(Connect, RefusedConnectionSaysSoAndKeepsTheSource)
{
    if (!hvn::testing::haveSqliteOdbc())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    hvn::testing::TempOdbc odbc;
    WizardWorld w;
    w.options().txtFileName = QStringLiteral("DSN=Before; ");
    // The wizard is called directly, without window or dialog, so only its own handling of the
    // failure is tested.
    EXPECT_FALSE(w.wizard->cmdFileOpen_Connect({QStringLiteral("NoSuchSource"), {}, {}}));
    // The exact match includes the trailing blank, so even a tidied-up copy of the old source
    // would fail.
    EXPECT_EQ(w.options().txtFileName, QStringLiteral("DSN=Before; "));
    // Asserted, since front() below needs an entry.
    ASSERT_EQ(w.prompter.asked().size(), 1u);
    EXPECT_TRUE(w.prompter.asked().front().text.startsWith(QStringLiteral("Error connecting to database\r\n\r\n")));
    EXPECT_EQ(w.prompter.asked().front().icon, core::Icon::Critical);
}

// A Quicken file restored at start-up greys the format lists; choosing DSN and connecting shows
// the object list enabled, without the focus leaving the file name.
TEST(Connect, ObjectListIsEnabledAfterARestoredQuickenSource)
{
    if (!hvn::testing::haveSqliteOdbc())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    hvn::testing::TempOdbc odbc;
    WizardWorld w;
    // Stored before init, which restores the file name from it.
    w.store->write(QStringLiteral("FilePath"), QStringLiteral("FilePath"), QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif"));
    MainWindow win(*w.wizard);
    win.setEndNow([](int) {});
    ASSERT_TRUE(win.init([](int) {}));
    win.show();
    win.activate();
    auto* objects = win.findChild<QComboBox*>(QStringLiteral("cboXLSheet"));
    ASSERT_NE(objects, nullptr);
    // Without this starting state the enabled check at the end would prove nothing.
    EXPECT_FALSE(objects->isEnabled()) << "the restored Quicken file greys the lists";
    ASSERT_TRUE(chooseDsn(win));
    answerConnectDialog(QStringLiteral("HvnTest"), QString(), true);
    win.findChild<QPushButton*>(QStringLiteral("cmdFileOpen"))->click();
    ASSERT_TRUE(w.options().txtFileName.startsWith(QStringLiteral("DSN=HvnTest")))
        << w.options().txtFileName.toStdString() << w.prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(objects->isVisibleTo(&win));
    EXPECT_TRUE(objects->isEnabled());
    EXPECT_EQ(objects->currentText(), QStringLiteral("Cust\"omers"));
}
