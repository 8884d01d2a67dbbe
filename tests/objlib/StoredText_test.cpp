// The text a record is stored as is QJsonDocument's compact text of it, byte for byte, so files
// written before and after read back alike.
#include "CompanyFixture.h"
#include "objlib/records/Kinds.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/Record.h"
#include "objlib/records/JsonText.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>
#include <limits>

namespace hvn::objlib::test {

namespace {

QByteArray documentText(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString textUnits(std::initializer_list<char16_t> u)
{
    QString s;
    for (char16_t c : u)
        s += QChar(c);
    return s;
}

} // namespace

TEST(StoredText, MembersOfEveryTypeAndAwkwardTextMatchTheDocument)
{
    // Names out of order and in both letter cases, to show the key order.
    const ShapeDef shape(QStringLiteral("T"),
                         QStringLiteral("zText Flag? Count% Rate# Amount$ When@ alpha _under TxnLineID"));
    const std::vector<QString> texts{
        QStringLiteral("plain"),
        QString(),
        QStringLiteral("quote \" backslash \\ slash / tab \t line \n return \r bell \a form \f back \b"),
        textUnits({0x01, 0x1f, 0x7f, 0x80, 0x7ff, 0x800, 0xfffd, 0xffff}),
        QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), // two, three and four bytes
        textUnits({0xd83d}),                                            // a high half alone
        textUnits({0xde00, u'x'}),                                      // a low half first
        textUnits({0xd83d, u'x', 0xd83d}),                              // a high half before a letter, and at the end
        textUnits({0xd83d, 0xde00, 0xde00}),                            // a pair, then a low half
        // Longer than the bytes gathered before they go in, escapes at the seams.
        QString(700, u'a') + QString::fromUtf8("\xC3\xA9") + QString(300, u'"') + QString(900, u'\n'),
    };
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
                                      100000,
                                      -200000,
                                      1e6,
                                      1.5e7,
                                      1e15,
                                      1e16,
                                      9007199254740992.0,
                                      -9007199254740992.0,
                                      100000.5,
                                      -1e300,
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::infinity(),
                                      std::nan("")};
    for (std::size_t i = 0; i < std::max(texts.size(), numbers.size()); ++i) {
        MemberSet m(&shape);
        m.set(u"zText", texts[i % texts.size()]);
        m.set(u"alpha", texts[(i + 3) % texts.size()]);
        m.set(u"Rate", numbers[i % numbers.size()]);
        if (i % 2 == 0) { // every other row leaves these unset
            m.set(u"Flag", i % 4 == 0);
            m.set(u"Count", qint64(i) * -4000000000LL);
            m.set(u"Amount", core::Money::fromUnits(qint64(i) * 12345 - 7));
            m.set(u"When", QDate(2026, 12, int(i) + 1));
        }
        m.set(u"TxnLineID", QStringLiteral("TL9"));
        SCOPED_TRACE(i);
        QByteArray text;
        m.appendJson(text);
        EXPECT_EQ(text, documentText(m.toJson()));

        QJsonObject less = m.toJson();
        less.remove(QStringLiteral("TxnLineID"));
        CustomFieldList custom;
        custom.Item(QStringLiteral("Colour")).Value = texts[i % texts.size()];
        custom.Item(QString::fromUtf8("\xC3\x89tage")).Value = QStringLiteral("2");
        less.insert(QStringLiteral("cf"), custom.toJson());
        text.clear();
        m.appendJson(text, shape.indexOf(u"TxnLineID"), &custom);
        EXPECT_EQ(text, documentText(less));
    }
    MemberSet empty(&shape);
    QByteArray text;
    empty.appendJson(text);
    EXPECT_EQ(text, documentText(empty.toJson()));
}

// A value already in its member's form is stored as it is, without a converted copy: what that
// gives is what the conversion gives, for every type of member and every type of value.
TEST(StoredText, ValuesPutAreStoredAsTheirConversion)
{
    const ShapeDef shape(QStringLiteral("T"), QStringLiteral("Text Flag? Count% Rate# Amount$ When@"));
    const std::vector<Value> values{Value(),
                                    Value(QStringLiteral("x")),
                                    Value(QString()),
                                    Value(true),
                                    Value(qint64(-7)),
                                    Value(2.5),
                                    Value(std::numeric_limits<double>::infinity()),
                                    Value(std::nan("")),
                                    Value(core::Money::fromUnits(12345)),
                                    Value(core::Money::fromUnits(12300)),
                                    Value(core::Money::fromUnits(core::Money::OverflowUnits)),
                                    Value(QDate(2026, 12, 25)),
                                    Value(QDate())};
    for (int member = 0; member < shape.size(); ++member) {
        const MemberType type = shape.at(member).type;
        for (std::size_t k = 0; k < values.size(); ++k) {
            SCOPED_TRACE(testing::Message() << shape.at(member).name.toStdString() << " value " << k);
            std::optional<Value> expected = values[k].convertedTo(type);
            if (expected && type == MemberType::Money && expected->isSet())
                expected = Value(expected->money().rounded(2));
            MemberSet put(&shape);
            put.put(shape.at(member).name, values[k]);
            EXPECT_EQ(put.at(member), expected.value_or(Value()));
            MemberSet set(&shape);
            EXPECT_EQ(set.set(shape.at(member).name, values[k]), expected.has_value());
            EXPECT_EQ(set.at(member), expected.value_or(Value()));
        }
    }
}

// Dates are stored as QDate writes them in ISO form, the years it does not write included.
TEST(StoredText, DatesAreWrittenAsQDateWritesThem)
{
    const std::vector<QDate> dates{QDate(1, 1, 1),     QDate(9, 9, 9),     QDate(999, 12, 31),
                                   QDate(2026, 2, 28), QDate(2024, 2, 29), QDate(9999, 12, 31),
                                   QDate(10000, 1, 1), QDate(-44, 3, 15),  QDate()};
    for (const QDate& d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(isoDate(d), d.toString(Qt::ISODate));
        QByteArray text;
        json::appendValue(text, Value(d));
        EXPECT_EQ(text, QJsonDocument(QJsonArray{d.toString(Qt::ISODate)}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
}

class StoredRecordText : public CompanyFixture {};

TEST_F(StoredRecordText, RecordsWithLinesAddressesAndCustomFieldsMatchTheDocument)
{
    addItem(QStringLiteral("Widget"), 5);
    RecordPtr bare = invoice(QStringLiteral("Baker"), {});
    RecordPtr full = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget"), QStringLiteral("Widget")});
    full->set(u"RefNumber", QStringLiteral("R-1"));
    full->set(u"TxnDate", QDate(2026, 12, 15));
    full->BillAddress().set(u"City", QStringLiteral("York"));
    full->CustomFields().Item(QStringLiteral("Region")).Value = QStringLiteral("North \"East\"");
    full->ItemLines().Item(2)->CustomFields().Item(QStringLiteral("Bin")).Value = QStringLiteral("B7");
    RecordPtr customer = app->Customers().Add(QStringLiteral("Baker"));
    customer->ShipAddress().set(u"Addr1", QStringLiteral("1 Mill Lane"));
    for (const RecordPtr& rec : {bare, full, customer}) {
        for (const bool withLines : {false, true}) {
            SCOPED_TRACE(rec->kind().toStdString() + (withLines ? " with lines" : ""));
            QByteArray text;
            rec->appendJson(text, withLines);
            EXPECT_EQ(text, documentText(rec->toJson(withLines)));
        }
    }
    full->set(u"TxnID", QStringLiteral("T1"));
    QJsonObject o = full->toJson(false);
    QJsonObject m = o.value(QStringLiteral("m")).toObject();
    m.remove(QStringLiteral("TxnID"));
    o.insert(QStringLiteral("m"), m);
    QByteArray text;
    full->appendJson(text, false, full->shape().indexOf(u"TxnID"));
    EXPECT_EQ(text, documentText(o));
}

// The folded key of a name is stored in the file and compared with keys folded before: a name
// folds as Unicode case folding folds it, whatever path the folding takes.
// Numbers that are not whole are written in the shortest form that reads back, as Qt writes
// them: the plain decimal form between a tenth and 1e15 without Qt's formatting, the others by it.
TEST(StoredText, NumbersAreWrittenAsQtWritesThem)
{
    std::vector<double> numbers{0.1,
                                -0.1,
                                0.09999999999999999,
                                0.3,
                                1.1,
                                2.675,
                                12.34,
                                -5.05,
                                1.0 / 3,
                                2.0 / 3,
                                123456789.125,
                                99999999999999.9,
                                999999999999999.9,
                                1e15 + 0.5,
                                1e15 - 0.5,
                                0.001,
                                1e-5,
                                5e-324,
                                1e300,
                                1.7976931348623157e308,
                                4503599627370495.5};
    for (qint64 i = 1; i < 20000; ++i) {
        numbers.push_back(double(i * 7919 % 100000001) / 100 + 0.005 * (i % 3));
        numbers.push_back(std::nextafter(double(i) / 10, 1e300));
        numbers.push_back(-std::pow(10.0, double(i % 170) / 10 - 2) * 1.2345678901234);
    }
    for (double d : numbers) {
        if (std::trunc(d) == d)
            continue;
        SCOPED_TRACE(testing::Message() << std::hexfloat << d);
        QByteArray text;
        json::appendDouble(text, d);
        EXPECT_EQ(text, QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
    }
}

TEST(StoredText, FoldKeyIsUnicodeCaseFolding)
{
    const QString names[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("customer 0001"),
        QStringLiteral("Customer 0001"),
        QStringLiteral("ZED TRADERS:Job [1] @ ~_`{}"),
        QStringLiteral("Stra\u00DFe M\u00FCller"),
        QStringLiteral("\u00C4RGER"),
        QStringLiteral("\u0130stanbul"),
        QStringLiteral("\u03A3\u039F\u03A6\u0399\u0391"),
        textUnits({u'A', 0xD801, 0xDC00}), // a letter outside the basic plane (Deseret capital)
        textUnits({u'A', 0xD800}),         // a lone surrogate
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folded = foldKey(name);
        EXPECT_EQ(folded, name.toCaseFolded());
        EXPECT_EQ(folded.isNull(), name.toCaseFolded().isNull());
        QString key = QStringLiteral("Kind\n");
        appendFoldKey(key, name);
        EXPECT_EQ(key, QStringLiteral("Kind\n") + name.toCaseFolded());
    }
}

} // namespace hvn::objlib::test
