/*
 * Drives Connection through opening, failing, closing and preparing a session, and checks what
 * reaches the user and what is left in the session: options, log file and auto-assign flag. Some
 * tests replace the open call to produce chosen error numbers, others let the library open real,
 * missing or unreadable files. The last argument of IsQuickBooksRunning selects the quiet form,
 * which returns the message text; otherwise the message goes to the prompter and ResultError comes
 * back. Several tests close the fixture's session first, so that the call under test has something
 * to open.
 */
#include "SessionFixture.h"
#include "core/TextFile.h"
#include "objlib/OpenCompany.h"
#include "session/Connection.h"
#include <QDir>
#include <QFileInfo>

namespace hvn::session::test {

namespace {

// Expected for two error numbers and also when no company file is named at all.
const QString StartPackage = QStringLiteral("Please start QuickBooks and open a company file before starting this utility");
// The title belongs to failures that have no text of their own; the listed ones have an empty
// title.
const QString UnlistedTitle = QStringLiteral("Error in frmVizad: Function IsQuickBooksRunning.");

// A package whose first open fails with the given number.
Connection::OpenCall failingWith(qint64 number, std::vector<bool>* secondForms = nullptr, qint64 secondNumber = 0)
{
    // The values are captured by copy, but secondForms is a pointer, so the caller's vector must
    // outlive the calls. It records which form each attempt used. A secondNumber of 0 makes the
    // second form succeed.
    return [=](objlib::Session&, bool secondForm, const ConnectionState&) {
        if (secondForms)
            secondForms->push_back(secondForm);
        if (secondForm)
            return objlib::CallError{secondNumber, QStringLiteral("second failure")};
        return objlib::CallError{number, QStringLiteral("The package said no")};
    };
}

} // namespace

// Adds a data folder of its own for each test, where the logs are expected and damaged company
// files can be placed.
class ConnectionTest : public SessionFixture {
protected:
    // Fills in just what an opening needs, with the fixture's company file as the path. Tests
    // change single fields afterwards, so whatever they leave alone is the same everywhere.
    ConnectionState state(const QString& importType = {})
    {
        ConnectionState s;
        s.dataFolder = m_data.path();
        s.importType = importType;
        s.companyPath = path;
        return s;
    }
    QTemporaryDir m_data;
};

TEST_F(ConnectionTest, EveryOpenFailureGivesItsTextQuietAndShown)
{
    struct Case {
        qint64 number;
        QString text;
        core::Icon icon;
        QString title;
    };
    const QString access = accessText();
    // The numbers are written as unsigned 32-bit values, which need a 64-bit type to stay
    // positive, but the message shows them signed: 0x80040402 is 2147746818, and less 4294967296
    // that is -2147220478. Small numbers such as 5 are shown unchanged. The last two rows have no
    // text of their own, so they carry the package's description, a title and no icon.
    const std::vector<Case> cases = {
        {0x80040408, StartPackage, core::Icon::Critical, {}},
        {0x80040416, StartPackage, core::Icon::Critical, {}},
        {0x80040417, QStringLiteral("Please open a QuickBooks file before starting this utility"), core::Icon::Critical, {}},
        {0x8004041A, access, core::Icon::Critical, {}},
        {0x80040420, access, core::Icon::Critical, {}},
        {0x80040111, QStringLiteral("Automation Error. Try reinstalling Halvern Rodoredo."), core::Icon::Critical, {}},
        {91, QStringLiteral("QuickBooks needs to be installed and running to use this utility"), core::Icon::Critical, {}},
        {0x80040402, QStringLiteral("Line: 4 The package said no\r\r(Error #-2147220478)"), core::Icon::None, UnlistedTitle},
        {5, QStringLiteral("Line: 4 The package said no\r\r(Error #5)"), core::Icon::None, UnlistedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Connection conn(*app, prompter);
        conn.setOpenCall(failingWith(c.number));
        // The prompter keeps its messages from one case to the next, so it is emptied before each.
        prompter.reset();
        // Quiet: the caller gets the text and the prompter must not have been used.
        EXPECT_EQ(conn.IsQuickBooksRunning(state(), false, false, true), c.text);
        EXPECT_TRUE(prompter.asked().empty());

        // Shown: the same text now appears in a box, and the caller gets only the error result.
        EXPECT_EQ(conn.IsQuickBooksRunning(state(), false, false, false), ResultError);
        // An ASSERT, because taking the front of an empty list is undefined.
        ASSERT_EQ(prompter.asked().size(), 1u);
        const core::Message& box = prompter.asked().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.buttons, core::Buttons::Ok);
    }
}

// The text is compared line by line, so a lost or doubled line end is noticed as well as a changed
// word. The line at index 2 is the blank one before the steps.
TEST_F(ConnectionTest, TheAccessTextNamesTheStepsLineByLine)
{
    const QStringList lines = accessText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("You need the QuickBooks administrator to grant access for this application. "
                                       "If you have already denied access for this application,"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[5], QStringLiteral("3. Remove the Application - Corvane Vadazudevi"));
    EXPECT_EQ(lines[6], QStringLiteral("4. Restart the utility and when QuickBooks prompts for access choose YES, "
                                       "WHENEVER THIS QUICKBOOKS COMPANY FILE IS OPEN"));
}

TEST_F(ConnectionTest, TheLibrarysOwnFailuresReachTheUserAsText)
{
    // No open call is replaced in this test, so the errors come from the library itself. With the
    // session still open there would be nothing to open.
    app->Session().CloseSession();
    Connection conn(*app, prompter);

    // A company path can come from the library's setting or from the state, so both are emptied.
    // If one were left, the opening would not meet the case without a file.
    ASSERT_TRUE(objlib::setOpenCompanyPath(QString()));
    ConnectionState nothingNamed = state();
    nothingNamed.companyPath.clear();
    EXPECT_EQ(conn.IsQuickBooksRunning(nothingNamed, false, false, true), StartPackage);

    ConnectionState missing = state();
    missing.companyPath = m_data.filePath(QStringLiteral("none.db"));
    // A named file that is not there is named, not taken for a closed package.
    const QString gone = conn.IsQuickBooksRunning(missing, false, false, true);
    EXPECT_EQ(gone, QStringLiteral("The company file %1 could not be found").arg(missing.companyPath));
    EXPECT_EQ(conn.IsQuickBooksRunning(missing, false, false, false), ResultError);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().text, gone);
    EXPECT_EQ(prompter.asked().front().icon, core::Icon::Critical);
    prompter.reset();

    ConnectionState junk = state();
    junk.companyPath = m_data.filePath(QStringLiteral("junk.db"));
    // The file exists but is no company file, which sets it apart from the missing one. Its error
    // has no text of its own, so only the fixed beginning and the number at the end are compared;
    // the words between are the library's.
    ASSERT_TRUE(core::writeTextFile(junk.companyPath, QStringLiteral("not a company file")));
    const QString text = conn.IsQuickBooksRunning(junk, false, false, true);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Line: 4 "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r(Error #-2147220478)"))) << text.toStdString();
    EXPECT_TRUE(prompter.asked().empty());

    // The same Connection succeeds with a good file, so the failures before it must leave nothing
    // behind that prevents a later opening.
    EXPECT_EQ(conn.IsQuickBooksRunning(state(), false, false, true), ResultOK);
    EXPECT_TRUE(app->Session().isOpen());
}

TEST_F(ConnectionTest, TheSecondFormOpenSetsTheOptionsAndLetsItsOwnFailureThrough)
{
    app->Session().CloseSession();
    std::vector<bool> forms;
    Connection conn(*app, prompter);
    // The first form fails with the one number that calls for a second attempt, and the second
    // form then succeeds. The recorded forms must be false and then true, one attempt each.
    conn.setOpenCall(failingWith(SecondFormError, &forms, 0));
    EXPECT_EQ(conn.IsQuickBooksRunning(state(), false, false, true), ResultOK);
    EXPECT_EQ(forms, (std::vector<bool>{false, true}));
    const objlib::SessionOptions& o = app->Session().Options();
    EXPECT_EQ(o.BackColor, 0x8000000F);
    EXPECT_EQ(o.OptionA, 1);
    EXPECT_EQ(o.OptionB, 1);
    EXPECT_EQ(o.OptionC, 0);

    // The second form now fails with 0x80040417, which has a text of its own when the first form
    // reports it. Here it must not become a message, although the call is not quiet: the number is
    // kept in raised() for the caller.
    conn.setOpenCall(failingWith(SecondFormError, nullptr, 0x80040417));
    EXPECT_EQ(conn.IsQuickBooksRunning(state(), false, false, false), ResultError);
    EXPECT_EQ(conn.raised().number, 0x80040417);
    EXPECT_TRUE(prompter.asked().empty()); // the caller's handler reports it
}

TEST_F(ConnectionTest, TheCommunicationLogIsNamedAfterTheImportType)
{
    app->Session().CloseSession();
    Connection conn(*app, prompter);
    const QDir data(m_data.path());
    // A type that is empty or blank leaves the plain name. The slash in "w/Bill" becomes a blank,
    // since in a file name it would be read as a folder separator.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QStringLiteral("Error Log.txt")},
        {QStringLiteral("   "), QStringLiteral("Error Log.txt")},
        {QStringLiteral("Invoice"), QStringLiteral("Invoice Error Log.txt")},
        {QStringLiteral("Item Receipt w/Bill"), QStringLiteral("Item Receipt w Bill Error Log.txt")},
    };
    for (const auto& [type, file] : cases) {
        SCOPED_TRACE(type.toStdString());
        // The log is named when the session opens, so each round closes the session of the one
        // before.
        conn.QBConnectionClose();
        ASSERT_EQ(conn.IsQuickBooksRunning(state(type), true, false, true), ResultOK);
        EXPECT_EQ(app->Session().LogFile(), data.filePath(file));
    }
    // The round before left a log name in the session. Opening without the log must clear it, even
    // for a type that would give a name.
    conn.QBConnectionClose();
    ASSERT_EQ(conn.IsQuickBooksRunning(state(QStringLiteral("Invoice")), false, false, true), ResultOK);
    EXPECT_EQ(app->Session().LogFile(), QString());
    conn.QBConnectionClose();
    conn.QBConnectionClose(); // closing twice is harmless
    EXPECT_FALSE(app->Session().isOpen());
}

TEST_F(ConnectionTest, AutoAssignmentFollowsTheTypeTheEditionAndTheVersion)
{
    // The field ticked is the user's option, asked is the argument of the call that requests the
    // assignment, and before and after are the session's flag around the opening.
    struct Case {
        QString country;
        QString type;
        int versionNumber;
        bool ticked;
        bool asked;
        bool before;
        bool after;
    };
    // Wherever the flag should be written, before is the opposite of after, so a flag left
    // untouched fails. US invoices and sales receipts follow the tick at versions 0 and 3, but at
    // 4 the flag is cleared despite it. Types outside the rule, such as Bill or the differently
    // cased "invoice", keep what was there. Without the request the flag is cleared, as the last
    // row shows.
    const std::vector<Case> cases = {
        {QStringLiteral("US"), QStringLiteral("Invoice"), 3, true, true, false, true},
        {QStringLiteral("US"), QStringLiteral("Sales Receipt"), 0, true, true, false, true},
        {QStringLiteral("US"), QStringLiteral("Invoice"), 4, true, true, true, false},
        {QStringLiteral("US"), QStringLiteral("Invoice"), 3, false, true, true, false},
        {QStringLiteral("UK"), QStringLiteral("Purchase Order"), 0, true, true, true, false},
        {QStringLiteral("CA"), QStringLiteral("Estimate"), 0, true, true, false, true},
        {QStringLiteral("UK"), QStringLiteral("Journal Entry"), 0, true, true, false, true},
        {QStringLiteral("US"), QStringLiteral("Journal Entry"), 13, false, true, true, false},
        {QStringLiteral("US"), QStringLiteral("Bill"), 0, true, true, true, true},
        {QStringLiteral("US"), QStringLiteral("Bill"), 0, true, true, false, false},
        {QStringLiteral("US"), QStringLiteral("invoice"), 0, true, true, false, false},
        {QStringLiteral("US"), QStringLiteral("Invoice"), 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.country + u' ' + c.type).toStdString());
        objlib::CompanyFileFacts facts;
        facts.Country = c.country;
        open(facts);
        // The session is closed and the flag preset before the call, so the value read afterwards
        // is the work of the opening.
        app->Session().CloseSession();
        app->Session().setAutoAssignFlag(c.before);
        ConnectionState s = state(c.type);
        s.qbVersionNumber = c.versionNumber;
        s.invoiceAssign = c.ticked;
        Connection conn(*app, prompter);
        ASSERT_EQ(conn.IsQuickBooksRunning(s, false, c.asked, true), ResultOK);
        EXPECT_EQ(app->Session().AutoAssignFlag(), c.after);
    }
}

TEST_F(ConnectionTest, TheCountryComesFromTheVersionText)
{
    struct Case {
        QString country;
        QString version;
        QString expected;
    };
    // The version text must be there for a country to be reported: the last row names the US but
    // has no version, and the answer is empty.
    const std::vector<Case> cases = {
        {QStringLiteral("US"), QStringLiteral("13.0"), QStringLiteral("US")},
        {QStringLiteral("US"), QStringLiteral("5.4"), QStringLiteral("US")},
        {QStringLiteral("CA"), QStringLiteral("13.0"), QStringLiteral("CA")},
        {QStringLiteral("AU"), QStringLiteral("5.0"), QStringLiteral("AU")},
        {QStringLiteral("US"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.country + c.version).toStdString());
        objlib::CompanyFileFacts facts;
        facts.Country = c.country;
        facts.VersionNumber = c.version;
        open(facts);
        Connection conn(*app, prompter);
        EXPECT_EQ(conn.GetCountry(), c.expected);
    }
    // With no open session the answer is empty too, and the user is not bothered with a message.
    app->Session().CloseSession();
    EXPECT_EQ(Connection(*app, prompter).GetCountry(), QString());
    EXPECT_TRUE(prompter.asked().empty());
}

// What an import that does not reopen the session (the batch run) gives it: the communication
// log named after the type, and numbering exactly as the type's auto-assign option says, not by
// the package version and not as the last import left it.
TEST_F(ConnectionTest, PreparingAnImportNamesTheLogAndNumbersByTheOptionAlone)
{
    struct Case {
        QString type;
        bool ticked;
        bool debugLog;
        bool before;
        bool numbered;
        QString logName; // "" when no log is kept
    };
    // Again before is the opposite of the expected value in each row. Bill shows the difference
    // from an opening, which leaves its flag alone: here a ticked Bill is numbered. The ticked
    // Invoice is numbered at version 13, although an opening already clears the flag at version 4.
    const std::vector<Case> cases = {
        {QStringLiteral("Invoice"), true, true, false, true, QStringLiteral("Invoice Error Log.txt")},
        {QStringLiteral("Invoice"), false, false, true, false, {}},
        {QStringLiteral("Bill"), true, false, false, true, {}},
        {QStringLiteral("Journal Entry"), true, false, false, true, {}},
        // For checks the box means "to be printed"; lists have no numbers.
        {QStringLiteral("Check"), true, false, true, false, {}},
        {QStringLiteral("Customer List"), true, false, true, false, {}},
        {QStringLiteral("Item Receipt w/Bill"), false, true, true, false,
         QStringLiteral("Item Receipt w Bill Error Log.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        objlib::CompanyFileFacts facts;
        facts.VersionNumber = QStringLiteral("13.0");
        open(facts);
        app->Session().setAutoAssignFlag(c.before);
        ConnectionState s = state(c.type);
        // The state carries the version as well, so the result shows that it has no say.
        s.qbVersionNumber = 13;
        s.invoiceAssign = c.ticked;
        // A static call on the session that is already open; no Connection is made and nothing is
        // reopened.
        Connection::prepareForImport(app->Session(), s, c.debugLog);
        EXPECT_EQ(app->Session().AutoAssignFlag(), c.numbered);
        // The file name of an empty path is empty, so the same comparison also covers the rows
        // without a log.
        EXPECT_EQ(QFileInfo(app->Session().LogFile()).fileName(), c.logName);
    }
}


} // namespace hvn::session::test
