#include "Qif.h"

#include <QDate>
#include <QRegularExpression>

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

class QifReader {
public:
    Conversion run(const QString& text);

private:
    bool header(const QString& line);
    bool field(const QString& line);
    bool endRecord();
    bool fail(const QString& why)
    {
        m_out.error = QStringLiteral("line %1: %2").arg(m_lineNo).arg(why);
        return false;
    }

    Conversion m_out;
    Pending m_p;
    QString m_section;        // the "!Type:" name, or "Account" inside an account list
    QString m_account;
    QString m_accountName;    // fields of an !Account record being read
    QString m_accountType;
    int m_lineNo = 0;
    int m_skipped = 0;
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
        else if (code == u'T')
            m_accountType = value;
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

bool QifReader::endRecord()
{
    if (m_section == u"Account") {
        if (!m_accountName.isEmpty())
            m_account = m_accountName;
        m_accountName.clear();
        m_accountType.clear();
        return true;
    }
    if (!m_p.any)
        return true;
    if (!kRegisterTypes.contains(m_section)) {
        ++m_skipped;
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
    RegisterLine base = m_p.txn;
    base.account = m_account;
    base.type = m_section;
    if (m_p.splits.empty())
        m_out.lines.push_back(base);
    for (const Split& s : m_p.splits) {
        RegisterLine l = base;
        l.splitCategory = s.category;
        l.splitMemo = s.memo;
        l.splitAmount = s.amount;
        m_out.lines.push_back(l);
    }
    m_p = Pending{};
    return true;
}

Conversion QifReader::run(const QString& text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& raw : lines) {
        ++m_lineNo;
        const QString line = raw.trimmed().isEmpty() ? QString() : raw;
        if (line.isEmpty())
            continue;
        bool ok = true;
        if (line.startsWith(u'!'))
            ok = endRecord() && header(line);
        else if (line.startsWith(u'^'))
            ok = endRecord();
        else
            ok = field(line);
        if (!ok)
            return std::move(m_out);
    }
    if (m_p.any) {
        fail(QStringLiteral("the last transaction does not end with \"^\""));
        return std::move(m_out);
    }
    if (!m_sawRegister && m_skipped == 0) {
        fail(QStringLiteral("no transactions found"));
        return std::move(m_out);
    }
    if (m_skipped > 0)
        m_out.notes.append(QStringLiteral("%1 records outside bank, cash, credit-card and other asset or "
                                          "liability registers were passed over").arg(m_skipped));
    m_out.ok = true;
    return std::move(m_out);
}

} // namespace

QString qifDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*([/.'-])\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const int month = m.captured(1).toInt();
    const int day = m.captured(2).toInt();
    int year = m.captured(4).toInt();
    const bool apostrophe = m.captured(3) == u"'";
    if (m.captured(4).size() <= 2)
        year += apostrophe ? 2000 : (year < 30 ? 2000 : 1900);
    else if (apostrophe && year < 100)
        year += 2000;
    const QDate d(year, month, day);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

Conversion convertQif(const QString& text)
{
    return QifReader().run(text);
}

} // namespace hvn::qif
