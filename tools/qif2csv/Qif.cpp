/*
 * Converts QIF text, which is lines of a one-letter code and a value, into RegisterLines. The
 * reader can go over the text twice: scanQifDates() gathers what the dates tell of their order,
 * DateEvidence::order() settles it, and convertQif() reads with the result. In both passes run()
 * cuts the lines, line() sends each to header(), field() or endRecord(), and the fields collect in
 * m_p until "^" or a header ends the record. emitLines() then gives the sink one line per split,
 * or one for an unsplit transaction. Lines already sent stay sent when a later one fails.
 */
#include "Qif.h"
#include "core/LocaleForms.h"

#include "core/Numbers.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace hvn::qif {
namespace {

// The spelling used in the work file. header() turns any case of these names into it, which the
// exact comparisons in field() and endRecord() rely on.
const QStringList kRegisterTypes{QStringLiteral("Bank"), QStringLiteral("Cash"), QStringLiteral("CCard"),
                                 QStringLiteral("Oth A"), QStringLiteral("Oth L")};

struct Split {
    QString category, memo, amount;
};

// The record being read. any is set by its first field, and firstLine lets an error found at the
// end of the record point to its start.
struct Pending {
    RegisterLine txn;
    std::vector<Split> splits;
    int firstLine = 0;
    bool any = false;
};

struct Skipped {
    QString section;
    int records = 0;
};

// Good for one run, since run() moves m_out away. The sink is held by reference and must outlive
// the reader.
class QifReader {
public:
    // A scan only gathers what the dates say of their order; a conversion reads them in `order`.
    QifReader(const LineSink& sink, DateOrder order, bool scan) : m_sink(sink), m_order(order), m_scan(scan) {}
    Conversion run(const PieceSource& pieces);
    const DateEvidence& evidence() const { return m_evidence; }

private:
    bool line(const QString& raw);
    bool header(const QString& line);
    bool field(const QString& line);
    bool endRecord();
    void emitLines();
    void skip();
    bool fail(const QString& why)
    {
        m_out.error = QStringLiteral("line %1: %2").arg(m_lineNo).arg(why);
        return false;
    }

    const LineSink& m_sink;
    DateOrder m_order;
    bool m_scan;
    DateEvidence m_evidence;
    Conversion m_out;
    Pending m_p;
    QString m_section; // the "!Type:" name, or "Account" inside an account list
    // Set by an account list and kept for the registers that follow until another account record
    // names a new one.
    QString m_account;
    QString m_accountName; // the name of an !Account record being read
    std::vector<Skipped> m_skipped;
    int m_lineNo = 0;
    bool m_sawRegister = false;
};

bool QifReader::header(const QString& line)
{
    const QString h = line.trimmed();
    // These headers switch nothing: the section in force stays.
    if (h.startsWith(QStringLiteral("!Option:"), Qt::CaseInsensitive)
        || h.startsWith(QStringLiteral("!Clear:"), Qt::CaseInsensitive))
        return true;
    if (h.compare(QStringLiteral("!Account"), Qt::CaseInsensitive) == 0) {
        m_section = QStringLiteral("Account");
        return true;
    }
    if (!h.startsWith(QStringLiteral("!Type:"), Qt::CaseInsensitive))
        return fail(QStringLiteral("unknown header \"%1\"").arg(h));
    // The six characters of "!Type:" are cut off, so "!type:bank" gives "bank" and then "Bank". A
    // name outside kRegisterTypes is kept as written; its records are counted and passed over.
    m_section = h.mid(6).trimmed();
    for (const QString& t : kRegisterTypes)
        if (m_section.compare(t, Qt::CaseInsensitive) == 0)
            m_section = t;
    return true;
}

// Needs a line that is not empty, which line() sees to, because the first character is read
// unchecked.
bool QifReader::field(const QString& line)
{
    const QChar code = line[0];
    const QString value = line.mid(1).trimmed();
    if (m_section.isEmpty())
        return fail(QStringLiteral("a field comes before any \"!Type:\" header"));
    if (m_section == u"Account") {
        if (code == u'N')
            m_accountName = value;
        return true;
    }
    // The fields of such a section are not looked at. The mark alone makes endRecord() count the
    // record, and lets run() notice one that never ends.
    if (!kRegisterTypes.contains(m_section)) {
        m_p.any = true;
        return true;
    }
    if (!m_p.any)
        m_p.firstLine = m_lineNo;
    m_p.any = true;
    RegisterLine& t = m_p.txn;
    switch (code.unicode()) {
    case 'D':
        // The order is not known yet in a scan, so the text is stored unread, just so that
        // endRecord() finds a date present.
        if (m_scan) {
            m_evidence.note(value, m_lineNo);
            t.date = value;
            return true;
        }
        t.date = qifDate(value, m_order.dayFirst);
        if (t.date.isEmpty())
            return fail(QStringLiteral("\"%1\" is not a date%2")
                            .arg(value, m_order.why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_order.why)));
        return true;
    // Both codes fill the same amount, and the later one wins. A scan leaves the checking of
    // amounts to the conversion.
    case 'T':
    case 'U':
        if (m_scan) {
            t.amount = value;
            return true;
        }
        if (!plainAmount(value, t.amount))
            return fail(QStringLiteral("\"%1\" is not an amount").arg(value));
        return true;
    case 'N': t.num = value; return true;
    case 'P': t.payee = value; return true;
    case 'M': t.memo = value; return true;
    case 'L': t.category = value; return true;
    case 'C': t.cleared = value; return true;
    case 'S': m_p.splits.push_back(Split{value, {}, {}}); return true;
    // These belong to the latest "S" line, so a split's memo and amount must follow its category.
    case 'E':
    case '$':
        if (m_p.splits.empty())
            return fail(QStringLiteral("a split line without its \"S\" category"));
        if (code == u'E')
            m_p.splits.back().memo = value;
        else if (!m_scan && !plainAmount(value, m_p.splits.back().amount))
            return fail(QStringLiteral("\"%1\" is not a split amount").arg(value));
        return true;
    // Accepted, but their values are dropped. A code not listed here stops the reading.
    case 'A':
    case 'F':
    case '%':
    case 'X': return true;
    default: return fail(QStringLiteral("unknown field code \"%1\"").arg(code));
    }
}

// One entry per section, in the order the sections first appear, which is also the order of the
// notes.
void QifReader::skip()
{
    auto same = std::find_if(m_skipped.begin(), m_skipped.end(), [&](const Skipped& s) { return s.section == m_section; });
    if (same == m_skipped.end())
        same = m_skipped.insert(m_skipped.end(), Skipped{m_section, 0});
    ++same->records;
}

void QifReader::emitLines()
{
    RegisterLine base = m_p.txn;
    base.account = m_account;
    base.type = m_section;
    const Category category = qifCategory(base.category);
    base.category = category.name;
    base.transfer = category.transfer ? QString::fromUtf16(kTransferMark) : QString();
    base.total = base.amount;
    const auto line = [&](const QString& cat, const QString& memo, const QString& amount) {
        RegisterLine l = base;
        const Category own = qifCategory(cat);
        l.lineCategory = own.name;
        l.lineTransfer = own.transfer ? QString::fromUtf16(kTransferMark) : QString();
        l.lineMemo = memo;
        l.amount = amount;
        l.lineAmount = amount;
        m_sink(l);
    };
    // Passes the category as it was read. base.category has already lost its brackets, so with it
    // a "[Savings]" transfer would come out as a plain category.
    if (m_p.splits.empty())
        line(m_p.txn.category, base.memo, base.total);
    for (const Split& s : m_p.splits)
        line(s.category, s.memo, s.amount);
}

// Called for "^" and before each header, so it has to cope with having nothing to end.
bool QifReader::endRecord()
{
    if (m_section == u"Account") {
        // An account record without a name leaves the earlier account in force.
        if (!m_accountName.isEmpty())
            m_account = m_accountName;
        m_accountName.clear();
        return true;
    }
    if (!m_p.any)
        return true;
    if (!kRegisterTypes.contains(m_section)) {
        skip();
        m_p = Pending{};
        return true;
    }
    const int at = m_lineNo;
    // fail() reports m_lineNo, so the number is set to the record's first line for the two checks
    // and put back after them.
    m_lineNo = m_p.firstLine;
    if (m_p.txn.date.isEmpty())
        return fail(QStringLiteral("the transaction has no date (\"D\" line)"));
    if (m_p.txn.amount.isEmpty())
        return fail(QStringLiteral("the transaction has no amount (\"T\" line)"));
    m_lineNo = at;
    m_sawRegister = true;
    if (!m_scan)
        emitLines();
    m_p = Pending{};
    return true;
}

bool QifReader::line(const QString& raw)
{
    ++m_lineNo;
    if (raw.trimmed().isEmpty())
        return true;
    // The record must end before header() changes m_section, or its fields would be judged by the
    // rules of the new section.
    if (raw.startsWith(u'!'))
        return endRecord() && header(raw);
    if (raw.startsWith(u'^'))
        return endRecord();
    return field(raw);
}

// The buffer holds the line under way and whatever came with it. pos is the start of that line and
// end is how far it has been searched, so after each turn of the loop the search goes on where it
// stopped.
Conversion QifReader::run(const PieceSource& pieces)
{
    QString buf;
    qsizetype pos = 0;
    qsizetype end = 0; // how far the line that begins at pos has been searched for its end
    bool more = true;
    while (true) {
        while (end < buf.size() && buf[end] != u'\r' && buf[end] != u'\n')
            ++end;
        // A CR at the end of what is read may be the first half of a CR LF.
        const bool whole = end < buf.size() && !(buf[end] == u'\r' && end + 1 == buf.size() && more);
        // Tested before more text is asked for, so an endless line cannot fill the memory. line()
        // has not counted this line yet, hence the step of m_lineNo.
        if (end - pos > kMaxLineLength) {
            ++m_lineNo;
            fail(QStringLiteral("a line of more than %1 characters, which no Quicken export holds").arg(kMaxLineLength));
            return std::move(m_out);
        }
        if (!whole && more) {
            // Only what follows is searched again: a long line costs its length, not its square.
            QString piece;
            more = pieces(piece);
            // The lines already read are dropped, and end moves back by the same amount to stay on
            // the same character.
            buf.remove(0, pos);
            end -= pos;
            pos = 0;
            buf += piece;
            continue;
        }
        // Ends only when nothing is left; a last line without a line end still goes to line()
        // below.
        if (!whole && pos >= buf.size())
            break;
        if (!line(buf.mid(pos, end - pos)))
            return std::move(m_out);
        pos = end;
        // Steps over the line end: two characters for CR LF, one for a lone CR or LF.
        if (pos < buf.size())
            pos += (buf[pos] == u'\r' && pos + 1 < buf.size() && buf[pos + 1] == u'\n') ? 2 : 1;
        end = pos;
    }
    // An export cut short is refused rather than converted without its last record.
    if (m_p.any) {
        fail(QStringLiteral("the last transaction does not end with \"^\""));
        return std::move(m_out);
    }
    // Passed-over records are enough for success: the result then has no lines, only notes that
    // say why.
    if (!m_sawRegister && m_skipped.empty()) {
        fail(QStringLiteral("no transactions found"));
        return std::move(m_out);
    }
    if (!m_scan && !m_order.note.isEmpty())
        m_out.notes.append(m_order.note);
    for (const Skipped& s : m_skipped)
        m_out.notes.append(QStringLiteral("%1 %2 of the section \"!Type:%3\" passed over: only bank, cash, credit-card "
                                          "and other asset or liability registers are converted")
                               .arg(s.records)
                               .arg(s.records == 1 ? QStringLiteral("record") : QStringLiteral("records"))
                               .arg(s.section));
    m_out.ok = true;
    return std::move(m_out);
}

} // namespace

namespace {

struct DateParts {
    int first = 0, second = 0;
    QString year;
    bool dotted = false, apostrophe = false;
};

// Takes the date apart without deciding which number is the day. The year stays text because its
// length picks the century: "1/ 2'04" gives 1, 2 and "04" with apostrophe set. Dates that start
// with a four-digit year do not match.
std::optional<DateParts> dateParts(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*([/.-])\\s*(\\d{1,2})\\s*([/.'-])\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return DateParts{m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5),
                     m.captured(2) == u"." && m.captured(4) == u".", m.captured(4) == u"'"};
}

} // namespace

QDate qifQDate(const QString& text, bool dayFirst)
{
    // A leading four-digit year fixes the order as year, month, day, whatever dayFirst says. Both
    // separators must be the same.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})\\s*([/.-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,2})\\s*$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const std::optional<DateParts> p = dateParts(text);
    if (!p)
        return {};
    // Dates with two dots are read day first even in a month-first export.
    const bool byDay = p->dotted || dayFirst;
    const int month = byDay ? p->second : p->first;
    const int day = byDay ? p->first : p->second;
    int year = p->year.toInt();
    // Two digits after an apostrophe are in the 2000s. Otherwise 00 to 29 are in the 2000s and 30
    // to 99 in the 1900s: 29 gives 2029, 30 gives 1930.
    if (p->year.size() <= 2)
        year += p->apostrophe ? 2000 : (year < 30 ? 2000 : 1900);
    else if (p->apostrophe && year < 100)
        year += 2000;
    // A day or month that does not exist gives an invalid date, which qifDate() turns into an
    // empty text and field() into an error.
    return QDate(year, month, day);
}

QString qifDate(const QString& text, bool dayFirst)
{
    // Written in the user's own form, which is how the wizard reads the work file back.
    const QDate d = qifQDate(text, dayFirst);
    return d.isValid() ? core::formatDate(d) : QString();
}

// Keeps the first line of each kind, 0 meaning none yet: 13/5 shows day first, 5/13 month first,
// and 3/4 reads both ways. 4/4 tells nothing, being the same day in either order. Dotted dates are
// left out because qifQDate() does not need the order for them.
void DateEvidence::note(const QString& text, int line)
{
    const std::optional<DateParts> p = dateParts(text);
    if (!p || p->dotted)
        return;
    if (p->first > 12 && dayFirstLine == 0) {
        dayFirstLine = line;
        dayFirstDate = text;
    }
    if (p->second > 12 && monthFirstLine == 0) {
        monthFirstLine = line;
        monthFirstDate = text;
    }
    if (p->first <= 12 && p->second <= 12 && p->first != p->second && ambiguousLine == 0) {
        ambiguousLine = line;
        ambiguousDate = text;
    }
}

QLocale dateLocale()
{
    // As the C library takes it: LC_ALL, else LC_TIME, else LANG; "en_GB.UTF-8" names en_GB.
    const QString value = core::localeVariable("LC_TIME");
    return value.isEmpty() ? QLocale::c() : QLocale(value);
}

// A locale name that does not resolve is quoted beside the one used in its place, so that the note
// shows where the order came from.
QString dateLocaleName(const QLocale& locale)
{
    const QString value = core::localeVariable("LC_TIME");
    if (core::localeNameResolves(value))
        return locale.name();
    return QStringLiteral("\"%1\", unknown, read as %2").arg(value, locale.name());
}

bool localeReadsDayFirst(const QLocale& locale)
{
    // The wizard's own rule: the short form's order, the long form's where the short one starts
    // with the year (fr_CA reads day first, en_CA month first); the C locale as the US form.
    return core::Regional::of(locale).dayFirst;
}

// The dates decide before the locale. If an export holds both 13/5 and 5/13, day first wins; the
// conversion then meets month 13 and refuses that line, with why in its message.
DateOrder DateEvidence::order(bool localeDayFirst, const QString& localeName) const
{
    DateOrder o;
    const auto read = [](bool dayFirst) { return dayFirst ? QStringLiteral("day first") : QStringLiteral("month first"); };
    if (dayFirstLine > 0) {
        o.dayFirst = true;
        o.why = QStringLiteral("the dates are read day first: line %1 holds \"%2\", which cannot be month first")
                    .arg(dayFirstLine)
                    .arg(dayFirstDate);
    } else if (monthFirstLine > 0) {
        o.dayFirst = false;
        o.why = QStringLiteral("the dates are read month first: line %1 holds \"%2\", which cannot be day first")
                    .arg(monthFirstLine)
                    .arg(monthFirstDate);
    } else {
        o.dayFirst = localeDayFirst;
        o.why = QStringLiteral("the dates are read %1, the order of the locale %2: no date of the export tells the order")
                    .arg(read(localeDayFirst), localeName);
    }
    // Said where a date reads otherwise in the other order, unless the order is the one every
    // reader expects: month first, by the export's own dates, in a month-first locale.
    const bool expected = dayFirstLine == 0 && monthFirstLine > 0 && !localeDayFirst;
    // The doubtful date is spelled out with its month's name: read day first, 3/4/2024 is shown as
    // 3 April 2024, so a wrong order is easy to see.
    if (ambiguousLine > 0 && !expected)
        o.note = QStringLiteral("%1 (line %2: \"%3\" is %4)")
                     .arg(o.why)
                     .arg(ambiguousLine)
                     .arg(ambiguousDate, qifQDate(ambiguousDate, o.dayFirst).toString(QStringLiteral("d MMMM yyyy")));
    return o;
}

// For "[Savings]/Class" the bracket closes at index 8, so "Savings" and "/Class" are joined to
// "Savings/Class" and marked as a transfer. Without a closing bracket the text is an ordinary
// category.
Category qifCategory(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype close = t.indexOf(u']');
    if (!t.startsWith(u'[') || close < 0)
        return {t, false};
    // "[Savings]/Class": the class stays after the account's name.
    return {(t.mid(1, close - 1).trimmed() + t.mid(close + 1)), true};
}

// The outcome of the run is dropped on purpose: a line refused here is refused again by the
// conversion, which reports it. The pieces are used up, so the source must be back at its start
// before convertQif() reads it.
DateEvidence scanQifDates(const PieceSource& pieces)
{
    // A named variable because the reader keeps only a reference to it; a temporary would be gone
    // before run().
    const LineSink none = [](const RegisterLine&) {};
    QifReader reader(none, DateOrder{}, true);
    (void)reader.run(pieces);
    return reader.evidence();
}

Conversion convertQif(const PieceSource& pieces, const LineSink& sink, const DateOrder& order)
{
    return QifReader(sink, order, false).run(pieces);
}

} // namespace hvn::qif
