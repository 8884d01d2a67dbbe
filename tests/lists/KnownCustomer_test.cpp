// A customer on file that a row gives nothing to fill is only looked up by name; the customer
// each case leaves on file, the name answered and the boxes shown are those of the full find and
// save, which a run keeping the communication log makes.
#include "ListsFixture.h"
#include "lists/Customers.h"
#include "lists/ListReports.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/CompanyFile.h"

#include <QJsonDocument>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <string_view>

namespace hvn::lists::test {

namespace {

struct KnownCase {
    const char* label;
    std::function<void(objlib::AppObject&)> before; // the records on file
    const char* written;                            // the name the row gives
    CustomerValues values;
    bool updateOnly;
    const char* readBack; // the customer read back afterwards
};

CustomerValues phone(const char* number)
{
    CustomerValues v;
    v.phone = QString::fromLatin1(number);
    return v;
}

CustomerValues currencyOnly()
{
    CustomerValues v;
    v.currency = QStringLiteral("EUR");
    return v;
}

void saveCustomer(objlib::AppObject& app, const char* name, const char* parent, bool active)
{
    objlib::ListManager& m = app.Customers();
    m.Clear();
    objlib::RecordPtr r = m.Add(QString::fromLatin1(name), active, QString::fromLatin1(parent));
    r->set(u"Phone", QStringLiteral("555-0100"));
    ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
}

const std::vector<KnownCase>& cases()
{
    static const std::vector<KnownCase> all{
        {"known and active, no values",
         [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", true); },
         "ACME",
         {},
         false,
         "Acme"},
        {"known and active, a currency only", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", true); }, "acme",
         currencyOnly(), false, "Acme"},
        {"known job, no values",
         [](objlib::AppObject& a) {
        saveCustomer(a, "Acme", "", true);
        saveCustomer(a, "Roof", "Acme", true);
         },
         "acme:roof",
         {},
         false,
         "Acme:Roof"},
        {"known and inactive", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", false); }, "Acme", {}, false, "Acme"},
        {"known job, inactive",
         [](objlib::AppObject& a) {
        saveCustomer(a, "Acme", "", true);
        saveCustomer(a, "Roof", "Acme", false);
         },
         "Acme:Roof",
         {},
         false,
         "Acme:Roof"},
        {"known, values given", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", true); }, "Acme", phone("555-0199"),
         false, "Acme"},
        {"known, values given, existing ones kept", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", true); }, "Acme",
         phone("555-0199"), true, "Acme"},
        {"known inactive, existing ones kept", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", false); }, "Acme",
         phone("555-0199"), true, "Acme"},
        {"new", [](objlib::AppObject&) {}, "Newco", {}, false, "Newco"},
        {"new job of a known customer", [](objlib::AppObject& a) { saveCustomer(a, "Acme", "", true); }, "Acme:Porch",
         phone("555-0123"), false, "Acme:Porch"},
        {"a vendor of that name",
         [](objlib::AppObject& a) {
        objlib::RecordPtr v = a.Vendors().Add(QStringLiteral("Acme"));
        ASSERT_TRUE(a.Vendors().Save(v));
         },
         "Acme",
         {},
         false,
         "Acme"},
        };
    return all;
}

} // namespace

class KnownCustomerTest : public ListsFixture {
protected:
    struct Outcome {
        QString answer;
        QString stored; // the customer read back, as the file keeps it; empty when none
        int customers = 0;
        QStringList boxes;
    };

    // The case on a new file; with the log, the communication log is kept.
    Outcome write(const KnownCase& c, bool withLog)
    {
        open(objlib::CompanyFileFacts{});
        c.before(*app);
        prompter.reset();
        if (withLog)
            app->Session().setLogFile(app->companyFile()->path() + QStringLiteral(".log"));
        options.chkListUpdate.checked = c.updateOnly;
        Outcome o;
        o.answer = WriteCustomer(*cx, QString::fromLatin1(c.written), c.values);
        // Once more, as the next row naming the customer: the pass has it now.
        EXPECT_EQ(WriteCustomer(*cx, QString::fromLatin1(c.written), c.values), o.answer);
        app->Session().setLogFile({});
        if (const objlib::RecordPtr r = find(app->Customers(), QString::fromLatin1(c.readBack)))
            o.stored = QString::fromUtf8(QJsonDocument(r->toJson(true)).toJson(QJsonDocument::Compact))
                     + (r->IsActive() ? QStringLiteral(" active ") : QStringLiteral(" inactive ")) + r->FullName();
        o.customers = count(app->Customers());
        o.boxes = prompter.texts();
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
        return o;
    }
};

TEST_F(KnownCustomerTest, LeavesTheCustomerAsTheFullFindAndSaveDo)
{
    for (const KnownCase& c : cases()) {
        SCOPED_TRACE(c.label);
        const Outcome full = write(c, true);
        const Outcome quick = write(c, false);
        EXPECT_EQ(quick.answer, full.answer);
        EXPECT_EQ(quick.stored.toStdString(), full.stored.toStdString());
        EXPECT_EQ(quick.customers, full.customers);
        EXPECT_EQ(quick.boxes, full.boxes);
    }
}

TEST_F(KnownCustomerTest, AnswersEachCase)
{
    struct Expect {
        const char* label;
        const char* answer;
        bool active;
        const char* phone;
    };
    const Expect expected[] = {
        {"known and active, no values", "Acme", true, "555-0100"},
        {"known and active, a currency only", "Acme", true, "555-0100"},
        {"known job, no values", "Acme:Roof", true, "555-0100"},
        {"known and inactive", "Acme", true, "555-0100"},
        {"known job, inactive", "Acme:Roof", true, "555-0100"},
        {"known, values given", "Acme", true, "555-0199"},
        {"known, values given, existing ones kept", "Acme", true, "555-0100"},
        {"known inactive, existing ones kept", "Acme", true, "555-0100"},
        {"new", "Newco", true, ""},
        {"new job of a known customer", "Acme:Porch", true, "555-0123"},
    };
    for (const KnownCase& c : cases()) {
        SCOPED_TRACE(c.label);
        const Outcome o = write(c, false);
        const auto e = std::find_if(std::begin(expected), std::end(expected),
                                    [&](const Expect& x) { return std::string_view(x.label) == c.label; });
        if (e == std::end(expected)) { // the vendor's name: the clash, for the caller to retry
            EXPECT_EQ(o.answer, NameClashText);
            EXPECT_EQ(o.customers, 0);
            continue;
        }
        EXPECT_EQ(o.answer, QString::fromLatin1(e->answer));
        const objlib::RecordPtr r = find(app->Customers(), QString::fromLatin1(c.readBack));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->IsActive(), e->active);
        EXPECT_EQ(r->text(u"Phone"), QString::fromLatin1(e->phone));
        EXPECT_TRUE(o.boxes.isEmpty()) << o.boxes.join(u'|').toStdString();
    }
}

// Rows naming one customer in turn within a pass: what the pass noted of a customer it left as it
// was answers only a row that gives the same, and the customer ends as the full find and save
// (the communication log kept) leave it.
TEST_F(KnownCustomerTest, RowsInTurnLeaveTheCustomerAsTheFullFindAndSaveDo)
{
    CustomerValues usd;
    usd.currency = QStringLiteral("USD");
    const struct {
        const char* label;
        std::vector<CustomerValues> rows;
    } sequences[] = {
        {"nothing, a currency, nothing", {{}, currencyOnly(), {}}},
        {"nothing, then a phone, then nothing", {{}, phone("555-0199"), {}}},
        {"a phone, nothing, the same phone", {phone("555-0199"), {}, phone("555-0199")}},
        {"one currency then another", {currencyOnly(), usd, currencyOnly()}},
        {"a phone, another phone, the first again", {phone("555-0199"), phone("555-0142"), phone("555-0199")}},
    };
    for (const auto& seq : sequences) {
        SCOPED_TRACE(seq.label);
        QStringList stored[2];
        for (const bool withLog : {true, false}) {
            open(objlib::CompanyFileFacts{});
            saveCustomer(*app, "Acme", "", true);
            if (withLog)
                app->Session().setLogFile(app->companyFile()->path() + QStringLiteral(".log"));
            for (const CustomerValues& row : seq.rows) {
                EXPECT_EQ(WriteCustomer(*cx, QStringLiteral("acme"), row), QStringLiteral("Acme"));
                const objlib::RecordPtr r = find(app->Customers(), QStringLiteral("Acme"));
                ASSERT_TRUE(r);
                stored[withLog] << QString::fromUtf8(QJsonDocument(r->toJson(true)).toJson(QJsonDocument::Compact));
            }
            app->Session().setLogFile({});
            EXPECT_TRUE(prompter.asked().empty());
        }
        EXPECT_EQ(stored[0], stored[1]);
    }
}

// Another program that deactivates the customer between two rows of a pass: the next row finds
// it as the file holds it now and makes it active again.
TEST_F(KnownCustomerTest, ACustomerAnotherProgramChangedBetweenRowsIsReadAgain)
{
    saveCustomer(*app, "Acme", "", true);
    EXPECT_EQ(WriteCustomer(*cx, QStringLiteral("Acme"), {}), QStringLiteral("Acme"));
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(app->companyFile()->path().toUtf8().constData(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, "UPDATE list_record SET is_active = 0 WHERE kind = 'Customer'", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_close(h);
    ASSERT_FALSE(find(app->Customers(), QStringLiteral("Acme"))->IsActive());
    EXPECT_EQ(WriteCustomer(*cx, QStringLiteral("Acme"), {}), QStringLiteral("Acme"));
    EXPECT_TRUE(find(app->Customers(), QStringLiteral("Acme"))->IsActive());
}

// A read the file refuses is no customer found: the full find says why, as ever.
TEST_F(KnownCustomerTest, AFileThatCannotBeReadIsReported)
{
    saveCustomer(*app, "Acme", "", true);
    app->companyFile()->db().close();
    EXPECT_TRUE(WriteCustomer(*cx, QStringLiteral("Acme"), {}).isEmpty());
    EXPECT_FALSE(prompter.asked().empty());
}

} // namespace hvn::lists::test
