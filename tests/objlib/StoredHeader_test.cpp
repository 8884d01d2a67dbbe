// A stored header read straight into its record reads as the JSON document reading does, and
// leaves to it whatever it does not read itself.
#include "objlib/records/Kinds.h"
#include "objlib/records/Record.h"
#include "objlib/store/StoredHeader.h"
#include <QJsonDocument>
#include <QRegularExpression>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace hvn::objlib::test {

namespace {

// Builds a string from raw UTF-16 units, so a test can hold control characters and half a
// surrogate pair, which fromUtf8 would replace.
QString units(std::initializer_list<char16_t> u)
{
    QString s;
    for (char16_t c : u)
        s += QChar(c);
    return s;
}

// Every member of the record and of its subs, as listings and logs show them.
QString shown(const Record& r)
{
    QString out;
    // Whether a member is set is printed beside its text, so an unset member and one set to an
    // empty value differ. The displayed text goes in by the last arg call, so a percent sign in it
    // is not taken for a placeholder.
    const auto add = [&](const MemberSet& m, const QString& where) {
        for (int i = 0; i < m.shape().size(); ++i)
            out += QStringLiteral("%1.%2=%3|%4\n")
                       .arg(where, m.shape().at(i).name)
                       .arg(m.at(i).isSet())
                       .arg(m.at(i).display());
    };
    add(r, QStringLiteral("m"));
    for (const auto& [name, sub] : r.subs())
        add(sub, name);
    return out;
}

// The reading the direct one is measured against. Text that does not parse gives an empty object
// here, not a failure, so the tests compare with it only once the direct reader has accepted the
// text.
RecordPtr byDocument(const TxnKindDef& def, const QByteArray& json)
{
    auto r = std::make_shared<Record>(&def);
    r->loadJson(QJsonDocument::fromJson(json).object());
    return r;
}

} // namespace

TEST(StoredHeader, ReadsEveryMemberTypeAsTheDocumentDoes)
{
    const std::vector<QString> texts{
        QStringLiteral("plain"),
        QString(),
        QStringLiteral("quote \" backslash \\ slash / tab \t line \n return \r bell \a form \f back \b"),
        units({0x01, 0x1f, 0x7f, 0x80, 0x7ff, 0x800, 0xfffd, 0xffff}),
        QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
        units({0xd83d}), // a half of a pair alone: left to the document
        units({0xde00, u'x'}),
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value tried is
    // 9007199254740992. NaN has no form in JSON.
    const std::vector<double> numbers{0,
                                      -0.0,
                                      1,
                                      -2.5,
                                      0.1,
                                      1.0 / 3,
                                      1e20,
                                      1e-7,
                                      123456789.125,
                                      9007199254740993.0,
                                      -1e300,
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::denorm_min(),
                                      std::nan("")};
    // The largest qint64 is not exact as a double, so a reader that went through one would show a
    // different figure.
    const std::vector<qint64> integers{
        0, -1, 7, -4000000000LL, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const char* kind : {"Invoice", "Bill", "ReceivePayment", "StatementCharge"}) {
        const TxnKindDef& def = *txnKind(QString::fromLatin1(kind));
        // Each step of n moves every member on to the next value. Any nine consecutive k hold one
        // or two multiples of 5, so each member is left unset in at least one run and set in the
        // others.
        for (std::size_t n = 0; n < 9; ++n) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            Record rec(&def);
            const auto fill = [&](MemberSet& m, std::size_t salt) {
                for (int i = 0; i < m.shape().size(); ++i) {
                    const std::size_t k = n + salt + std::size_t(i);
                    if (k % 5 == 0)
                        continue; // some left unset
                    switch (m.shape().at(i).type) {
                    case MemberType::Text: m.putAt(i, texts[k % texts.size()]); break;
                    case MemberType::Flag: m.putAt(i, k % 2 == 0); break;
                    case MemberType::Integer: m.putAt(i, integers[k % integers.size()]); break;
                    case MemberType::Number: m.putAt(i, numbers[k % numbers.size()]); break;
                    // A third of the sample keeps the amount well off the ends of the qint64
                    // range; 7 gives 2 units and -1 gives 0.
                    case MemberType::Money: m.putAt(i, core::Money::fromUnits(integers[k % integers.size()] / 3)); break;
                    // Day 28 exists in every month, so only the multiples of 3 give a null date.
                    // With k = 13 the date is 2026-02-28.
                    case MemberType::Date: m.putAt(i, k % 3 == 0 ? QDate() : QDate(2026, 1 + int(k % 12), 28)); break;
                    }
                }
            };
            fill(rec, 0);
            // The header fills with salt 0 and each sub with the next one, so a value read into
            // the wrong set shows up as a difference.
            std::size_t salt = 1;
            for (auto& [name, sub] : rec.subs())
                fill(sub, salt++);
            QByteArray json;
            rec.appendJson(json, false);
            Record direct(&def);
            // The result is kept, not asserted, because some of the sample texts are meant to be
            // refused. The pattern below covers the units d800 to dfff: a lone 0xd83d is stored as
            // an escape and matches, while the whole pair of the emoji is stored as UTF-8 and does
            // not.
            const bool read = loadStoredHeader(direct, json);
            // A half of a pair written as an escape is the document's to read.
            const bool halves = QString::fromUtf8(json).toLower().contains(
                QRegularExpression(QStringLiteral(R"(\\ud[89a-f])")));
            // Checked both ways: refusing a header that could be read directly fails the test just
            // as accepting a half pair does.
            EXPECT_EQ(read, !halves) << json.toStdString();
            if (read) {
                EXPECT_EQ(shown(direct), shown(*byDocument(def, json)));
            }
        }
    }
}

// Headers as the engine leaves them after setting a member in place (a key appended out of
// order, spaces), with unknown members, and what is left to the document.
TEST(StoredHeader, ReadsOrLeavesToTheDocumentEachStoredForm)
{
    const TxnKindDef& def = *txnKind(QStringLiteral("Invoice"));
    struct Case {
        const char* json;
        bool read;
    };
    // Unknown members are passed over when their value is plain, but one holding an object is
    // refused, as are custom fields, an unknown sub and a value of the wrong type. 01 and a raw
    // tab inside a string are not valid JSON, and 99999999999999999999 is past the largest qint64,
    // 9223372036854775807.
    const std::vector<Case> cases = {
        {R"({"m":{"CustomerName":"Baker","RefNumber":"7","TotalAmount":2000,"AppliedAmount":500,"IsPaid":false}})", true},
        {R"({ "m" : { "RefNumber" : "7" , "BalanceRemaining" : 1500 } , "s" : { "BillAddress" : { "Addr1" : "1 High St" } } })",
         true},
        {R"({"m":{"NotAMember":"x","NoSuch":12.5,"Gone":null,"Flag":true,"RefNumber":"8"}})", true},
        {R"({"m":{"RefNumber":null,"TxnDate":"2026-02-30","Memo":"a\u00e9\u0000b"}})", true},
        {R"({})", true},
        {R"({"m":{}})", true},
        {R"({"cf":{"Colour":"Red"},"m":{"RefNumber":"9"}})", false},
        {R"({"m":{"RefNumber":5}})", false},
        {R"({"m":{"TotalAmount":12.5}})", false},
        {R"({"m":{"TotalAmount":"12"}})", false},
        {R"({"m":{"IsPaid":1}})", false},
        {R"({"m":{"RefNumber":"7"}} trailing)", false},
        {R"({"m":{"RefNumber":"7"})", false},
        {R"({"m":{"TotalAmount":01}})", false},
        {R"({"m":{"TotalAmount":99999999999999999999}})", false},
        {R"({"m":{"Nested":{"a":1}}})", false},
        {R"({"s":{"NoSuchAddress":{"Addr1":"x"}}})", false},
        {R"({"m":{"Memo":"tab	raw"}})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const QByteArray json(c.json);
        Record direct(&def);
        EXPECT_EQ(loadStoredHeader(direct, json), c.read);
        // After a refusal the record is not looked at, so nothing here fixes what a refused read
        // leaves in it.
        if (c.read) {
            EXPECT_EQ(shown(direct), shown(*byDocument(def, json)));
        }
    }
}

// The members a payment reads of what it pays, picked from the header, are what decoding the
// whole record gives; a member not asked for is read past whatever it holds.
TEST(StoredHeader, PicksTheMembersAskedForAsTheRecordReadsThem)
{
    const TxnKindDef& def = *txnKind(u"Invoice");
    const ShapeDef& shape = def.shape;
    // Values come back in the order of this list, not of the stored text. The -1 stands for a
    // member the shape lacks; it must stay last, since the comparison below skips the last slot
    // and expects it unset.
    const int wanted[] = {shape.indexOf(u"RefNumber"), shape.indexOf(u"CustomerName"), shape.indexOf(u"BalanceRemaining"),
                          shape.indexOf(u"IsPaid"), -1};
    const char* const headers[] = {
        R"({"m":{"BalanceRemaining":50000,"CustomerName":"Customer 0001","IsPaid":false,"RefNumber":"1","TotalAmount":50000}})",
        R"({"m":{"Memo":"a \"quoted\" \\ memo}, \u00e9","CustomerName":"Caf\u00e9 \"Bleu\"","NoSuch":-1.5e3,"Gone":null,"RefNumber":"7"}})",
        R"({"m":{"CustomerName":"Baker:Job 1","Memo":"x","NotAMember":{"a":1},"RefNumber":"8"}})",
        R"({"m":{},"s":{"BillAddress":{"Addr1":"1 High St"}}})",
        R"({"m":{"RefNumber":"9","TxnDate":"2026-02-01","AppliedAmount":-500,"BalanceRemaining":0,"IsPaid":true}})",
    };
    // Runs parallel to the headers. The third is refused because its unknown member holds an
    // object; the fourth is read, with every member unset.
    const bool picked[] = {true, true, false, true, true};
    for (std::size_t c = 0; c < std::size(headers); ++c) {
        SCOPED_TRACE(headers[c]);
        // Fresh for each header, so a value left from the one before cannot pass for this one's.
        Value v[std::size(wanted)];
        const QByteArray json(headers[c]);
        ASSERT_EQ(readStoredMembers(shape, json, wanted, v), picked[c]);
        if (!picked[c])
            continue;
        const RecordPtr whole = byDocument(def, json);
        for (std::size_t i = 0; i + 1 < std::size(wanted); ++i)
            EXPECT_EQ(v[i], whole->at(wanted[i])) << shape.at(wanted[i]).name.toStdString();
        EXPECT_FALSE(v[std::size(wanted) - 1].isSet());
    }
    Value v[std::size(wanted)];
    // The same sub object that is accepted after the members is refused when it comes before them.
    EXPECT_FALSE(readStoredMembers(shape, R"({"s":{},"m":{"RefNumber":"1"}})", wanted, v));
    EXPECT_FALSE(readStoredMembers(shape, R"({"m":{"RefNumber":5}})", wanted, v));
}

// What a payment sets in the header it pays is the text SQLite's json_set gives: the members
// stored already in their place, the others added at the end, every other byte as it was.
TEST(StoredHeader, SetsMembersAsTheEngineDoes)
{
    const TxnKindDef& def = *txnKind(u"Invoice");
    const ShapeDef& shape = def.shape;
    // Same order as the values and as the paths in the SQL below, because absent members are
    // appended in that order. An empty "m" becomes AppliedAmount, BalanceRemaining, IsPaid, while
    // the last header keeps IsPaid first and gains only BalanceRemaining at the end.
    const int members[] = {shape.indexOf(u"AppliedAmount"), shape.indexOf(u"BalanceRemaining"), shape.indexOf(u"IsPaid")};
    const Value values[] = {core::Money::fromUnits(-12345), core::Money::fromUnits(0), true};
    const char* const headers[] = {
        R"({"m":{"BalanceRemaining":50000,"CustomerName":"Customer 0001","IsPaid":false,"RefNumber":"1","TotalAmount":50000}})",
        R"({"m":{"AppliedAmount":-100,"BalanceRemaining":400,"CustomerName":"Caf\u00e9 \"Bleu\" \\","IsPaid":false}})",
        R"({"m":{"Memo":"}{,:\"","RefNumber":"2"},"s":{"BillAddress":{"Addr1":"1 High St"}}})",
        R"({"m":{}})",
        R"({"m":{"IsPaid":false,"AppliedAmount":0}})",
    };
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // SQL has no boolean of its own, so json('true') is needed to store true; a plain TRUE would
    // be stored as 1, which the reader refuses for a flag.
    ASSERT_EQ(sqlite3_prepare_v2(h,
                                 "SELECT json_set(?1, '$.m.AppliedAmount', -12345, '$.m.BalanceRemaining', 0, "
                                 "'$.m.IsPaid', json('true'))",
                                 -1, &s, nullptr),
              SQLITE_OK);
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        sqlite3_bind_text(s, 1, header, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        // Copied before the reset, which ends the life of the text SQLite returned. Without the
        // reset the next bind would fail.
        const QByteArray engine(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
        EXPECT_EQ(withStoredMembers(shape, header, members, values), engine);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(s);
    sqlite3_close(h);
    // An empty result means the header could not be edited in place: here "s" comes before "m",
    // and below a string is never closed.
    EXPECT_TRUE(withStoredMembers(shape, R"({"s":{},"m":{}})", members, values).isEmpty());
    EXPECT_TRUE(withStoredMembers(shape, R"({"m":{"Memo":"open)", members, values).isEmpty());
}

} // namespace hvn::objlib::test
