#include "Qif.h"

#include "core/Numbers.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace hvn::qif {
namespace {

const QStringList kRegisterTypes{QStringLiteral("Bank"), QStringLiteral("Cash"), QStringLiteral("CCard"),
                                 QStringLiteral("Oth A"), QStringLiteral("Oth L")};

struct Split {
    QString category, memo, amount;
};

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

class QifReader {
public:
    explicit QifReader(const LineSink& sink) : m_sink(sink) {}
    Conversion run(const PieceSource& pieces);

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
    Conversion m_out;
    Pending m_p;
    QString m_section;        // the "!Type:" name, or "Account" inside an account list
    QString m_account;
    QString m_accountName;    // the name of an !Account record being read
    std::vector<Skipped> m_skipped;
    int m_lineNo = 0;
    bool m_sawRegister = false;
};

bool QifReader::header(const QString& line)
{
    const QString h = line.trimmed();
    if (h.startsWith(QStringLiteral("!Option:"), Qt::CaseInsensitive) || h.startsWith(QStringLiteral("!Clear:"), Qt::CaseInsensitive))
        return true;
    if (h.compare(QStringLiteral("!Account"), Qt::CaseInsensitive) == 0) {
        m_section = QStringLiteral("Account");
        return true;
    }
    if (!h.startsWith(QStringLiteral("!Type:"), Qt::CaseInsensitive))
        return fail(QStringLiteral("unknown header \"%1\"").arg(h));
    m_section = h.mid(6).trimmed();
    for (const QString& t : kRegisterTypes)
        if (m_section.compare(t, Qt::CaseInsensitive) == 0)
            m_section = t;
    return true;
}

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
        t.date = qifDate(value);
        if (t.date.isEmpty())
            return fail(QStringLiteral("\"%1\" is not a date").arg(value));
        return true;
    case 'T':
    case 'U':
        if (!plainAmount(value, t.amount))
            return fail(QStringLiteral("\"%1\" is not an amount").arg(value));
        return true;
    case 'N': t.num = value; return true;
    case 'P': t.payee = value; return true;
    case 'M': t.memo = value; return true;
    case 'L': t.category = value; return true;
    case 'C': t.cleared = value; return true;
    case 'S': m_p.splits.push_back(Split{value, {}, {}}); return true;
    case 'E':
    case '$':
        if (m_p.splits.empty())
            return fail(QStringLiteral("a split line without its \"S\" category"));
        if (code == u'E')
            m_p.splits.back().memo = value;
        else if (!plainAmount(value, m_p.splits.back().amount))
            return fail(QStringLiteral("\"%1\" is not a split amount").arg(value));
        return true;
    case 'A': case 'F': case '%': case 'X':
        return true;
    default:
        return fail(QStringLiteral("unknown field code \"%1\"").arg(code));
    }
}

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
    const auto line = [&](const QString& cat, const QString& memo, const QString& amount) {
        RegisterLine l = base;
        const Category own = qifCategory(cat);
        l.lineCategory = own.name;
        l.lineTransfer = own.transfer ? QString::fromUtf16(kTransferMark) : QString();
        l.lineMemo = memo;
        l.lineAmount = amount;
        m_sink(l);
    };
    if (m_p.splits.empty())
        line(m_p.txn.category, base.memo, base.amount);
    for (const Split& s : m_p.splits)
        line(s.category, s.memo, s.amount);
}

bool QifReader::endRecord()
{
    if (m_section == u"Account") {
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
    m_lineNo = m_p.firstLine;
    if (m_p.txn.date.isEmpty())
        return fail(QStringLiteral("the transaction has no date (\"D\" line)"));
    if (m_p.txn.amount.isEmpty())
        return fail(QStringLiteral("the transaction has no amount (\"T\" line)"));
    m_lineNo = at;
    m_sawRegister = true;
    emitLines();
    m_p = Pending{};
    return true;
}

bool QifReader::line(const QString& raw)
{
    ++m_lineNo;
    if (raw.trimmed().isEmpty())
        return true;
    if (raw.startsWith(u'!'))
        return endRecord() && header(raw);
    if (raw.startsWith(u'^'))
        return endRecord();
    return field(raw);
}

Conversion QifReader::run(const PieceSource& pieces)
{
    QString buf;
    qsizetype pos = 0;
    bool more = true;
    while (true) {
        qsizetype end = pos;
        while (end < buf.size() && buf[end] != u'\r' && buf[end] != u'\n')
            ++end;
        // A CR at the end of what is read may be the first half of a CR LF.
        const bool whole = end < buf.size() && !(buf[end] == u'\r' && end + 1 == buf.size() && more);
        if (!whole && more) {
            QString piece;
            more = pieces(piece);
            buf = buf.mid(pos) + piece;
            pos = 0;
            continue;
        }
        if (!whole && pos >= buf.size())
            break;
        if (!line(buf.mid(pos, end - pos)))
            return std::move(m_out);
        pos = end;
        if (pos < buf.size())
            pos += (buf[pos] == u'\r' && pos + 1 < buf.size() && buf[pos + 1] == u'\n') ? 2 : 1;
    }
    if (m_p.any) {
        fail(QStringLiteral("the last transaction does not end with \"^\""));
        return std::move(m_out);
    }
    if (!m_sawRegister && m_skipped.empty()) {
        fail(QStringLiteral("no transactions found"));
        return std::move(m_out);
    }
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

QString qifDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*([/.-])\\s*(\\d{1,2})\\s*([/.'-])\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const bool dotted = m.captured(2) == u"." && m.captured(4) == u".";
    const int month = m.captured(dotted ? 3 : 1).toInt();
    const int day = m.captured(dotted ? 1 : 3).toInt();
    int year = m.captured(5).toInt();
    const bool apostrophe = m.captured(4) == u"'";
    if (m.captured(5).size() <= 2)
        year += apostrophe ? 2000 : (year < 30 ? 2000 : 1900);
    else if (apostrophe && year < 100)
        year += 2000;
    const QDate d(year, month, day);
    return d.isValid() ? core::formatDate(d) : QString();
}

Category qifCategory(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype close = t.indexOf(u']');
    if (!t.startsWith(u'[') || close < 0)
        return {t, false};
    // "[Savings]/Class": the class stays after the account's name.
    return {(t.mid(1, close - 1).trimmed() + t.mid(close + 1)), true};
}

Conversion convertQif(const PieceSource& pieces, const LineSink& sink)
{
    return QifReader(sink).run(pieces);
}

} // namespace hvn::qif
