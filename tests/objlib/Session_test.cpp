/*
 * Opens sessions on missing, invalid and newly created company files, then checks what the session
 * and its managers report back. An empty path argument falls back on the path given to
 * setOpenCompanyPath, which lives outside any AppObject, so the tests that rely on it set it
 * before opening. The remaining test uses the fixture's open company to check what reaches the
 * communication log.
 */
#include "CompanyFixture.h"
#include "objlib/OpenCompany.h"
#include "core/TextFile.h"

namespace hvn::objlib::test {

TEST(SessionOpen, FailuresCarryTheNumbersTheCallersMap)
{
    QTemporaryDir dir;
    // With no open company set, the empty path below has nothing to fall back on and must give
    // NoCompanyOpen.
    ASSERT_TRUE(setOpenCompanyPath(QString()));
    AppObject app;
    EXPECT_FALSE(app.Session().OpenSession({}, {}, 2, {}, {}, 0));
    EXPECT_EQ(app.Session().lastError().number, openerr::NoCompanyOpen);

    EXPECT_FALSE(app.Session().OpenSession({}, {}, 2, {}, dir.filePath(QStringLiteral("none.db")), 0));
    EXPECT_EQ(app.Session().lastError().number, openerr::FileNotFound);

    const QString junk = dir.filePath(QStringLiteral("junk.db"));
    // The file has to exist, or the open would fail as FileNotFound before its content mattered.
    ASSERT_TRUE(core::writeTextFile(junk, QStringLiteral("not a company file")));
    EXPECT_FALSE(app.Session().OpenSession({}, {}, 2, {}, junk, 0));
    EXPECT_EQ(app.Session().lastError().number, openerr::NotACompanyFile);

    // Managers answer with an error, not a crash, while nothing is open.
    EXPECT_EQ(app.Customers().Find(QStringLiteral("x")), nullptr);
    // The null from Find comes with one recorded error.
    EXPECT_EQ(app.Customers().Errors().Count(), 1);
    EXPECT_EQ(app.Session().QBXMLVersion(), QString());
}

TEST(SessionOpen, AnEmptyPathOpensTheFileOpenInThePackage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.db"));
    CompanyFileFacts facts;
    facts.Country = QStringLiteral("UK");
    facts.VersionNumber = QStringLiteral("12.0");
    facts.prefs.MultiCurrencyOn = true;
    QString error;
    ASSERT_TRUE(CompanyFile::create(path, facts, &error));
    ASSERT_TRUE(setOpenCompanyPath(path));
    AppObject app;
    ASSERT_TRUE(app.Session().OpenSession({}, {}, 2, {}, {}, 0));
    // The text joins country and version, "UK" and "12.0"; the number below is the version without
    // its prefix.
    EXPECT_EQ(app.Session().QBXMLVersion(), QStringLiteral("UK12.0"));
    EXPECT_EQ(app.Session().QBXMLVersionNumber(), 12.0f);
    EXPECT_EQ(app.Session().Country(), QStringLiteral("UK"));
    EXPECT_TRUE(app.Session().Company().Preferences().MultiCurrencyOn);
    // The test adds no currency, so the created file must bring its own, and the lower-case name
    // must still find it.
    EXPECT_NE(app.Currencies().Find(QStringLiteral("british pound sterling")), nullptr);
    app.Session().CloseSession();
    EXPECT_FALSE(app.Session().isOpen());
    // Cleared so that later tests in this process don't fall back on a path whose temporary
    // directory is gone.
    ASSERT_TRUE(setOpenCompanyPath(QString()));
}

TEST(SessionOpen, EachEditionAnswersWithItsVersionText)
{
    // US is the one edition here whose version text has no country prefix.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("US"), QStringLiteral("13.0")},
        {QStringLiteral("CA"), QStringLiteral("CA13.0")},
        {QStringLiteral("UK"), QStringLiteral("UK13.0")},
        {QStringLiteral("AU"), QStringLiteral("AU13.0")},
    };
    QTemporaryDir dir;
    for (const auto& [country, version] : cases) {
        SCOPED_TRACE(country.toStdString());
        CompanyFileFacts facts;
        facts.Country = country;
        const QString path = dir.filePath(country + QStringLiteral(".db"));
        ASSERT_TRUE(CompanyFile::create(path, facts, nullptr));
        AppObject app;
        ASSERT_TRUE(app.Session().OpenSession({}, {}, 2, {}, path, 0));
        EXPECT_EQ(app.Session().QBXMLVersion(), version);
        EXPECT_EQ(app.Session().Country(), country);
    }
}

using CommunicationLog = CompanyFixture;

TEST_F(CommunicationLog, RequestsAndAnswersAreLoggedWithCardNumbersAndSsnsMasked)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Invoice Error Log.txt"));
    app->Session().setLogFile(log);
    RecordPtr c = app->Customers().Add(QStringLiteral("Card Holder"));
    c->CreditCardInfo().set(u"CreditCardNumber", QStringLiteral("4111111111111111"));
    ASSERT_TRUE(app->Customers().Save(c));
    RecordPtr e = app->Employees().Add(QStringLiteral("Pat Lee"));
    e->set(u"SSN", QStringLiteral("123-45-6789"));
    ASSERT_TRUE(app->Employees().Save(e));
    // An empty name turns logging off, so the next save must leave no trace in the file.
    app->Session().setLogFile(QString());
    ASSERT_TRUE(app->Customers().Save(c)); // not logged

    const auto text = core::readTextFile(log);
    ASSERT_TRUE(text.ok);
    EXPECT_FALSE(text.text.contains(u"4111111111111111"));
    // Sixteen digits become twelve asterisks and the last four, 1111.
    EXPECT_TRUE(text.text.contains(u"************1111"));
    EXPECT_FALSE(text.text.contains(u"123-45"));
    EXPECT_TRUE(text.text.contains(u"6789"));
    // One request each for the customer and the employee; a count of 3 would mean the save after
    // logging stopped was written too.
    EXPECT_EQ(text.text.count(u"Request: Save"), 2);
    EXPECT_TRUE(text.text.contains(u"Answer: OK"));

    // The stored card number itself is kept whole.
    EXPECT_EQ(app->Customers().Find(QStringLiteral("Card Holder"))->CreditCardInfo().text(u"CreditCardNumber"),
              QStringLiteral("4111111111111111"));
}

} // namespace hvn::objlib::test
