#include "Ofx.h"

#include <QDate>
#include <QRegularExpression>

namespace hvn::qif {
namespace {

// The value of a leaf element inside block: the text after <TAG> up to the next "<".
QString leaf(QStringView block, const QString& tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype at = block.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype from = at + open.size();
    qsizetype to = block.indexOf(u'<', from);
    if (to < 0)
        to = block.size();
    return block.mid(from, to - from).toString().trimmed();
}

// "20240131", "20240131120000[-5:EST]" as MM/dd/yyyy.
QString ofxDate(const QString& text)
{
    if (text.size() < 8)
        return {};
    const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString unescape(QString t)
{
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

int lineOf(const QString& text, qsizetype pos)
{
    return int(QStringView(text).left(pos).count(u'\n')) + 1;
}

} // namespace

Conversion convertOfx(const QString& text)
{
    Conversion out;
    const bool card = text.contains(QStringLiteral("<CCSTMTRS>"), Qt::CaseInsensitive);
    const QString account = leaf(text, QStringLiteral("ACCTID"));
    const QString open = QStringLiteral("<STMTTRN>");
    for (qsizetype at = text.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        qsizetype end = text.indexOf(QStringLiteral("</STMTTRN>"), at, Qt::CaseInsensitive);
        const qsizetype next = text.indexOf(open, at + 1, Qt::CaseInsensitive);
        if (end < 0 || (next >= 0 && next < end))
            end = next >= 0 ? next : text.size();
        const QStringView block = QStringView(text).mid(at, end - at);
        RegisterLine l;
        l.account = account;
        l.type = card ? QStringLiteral("CCard") : QStringLiteral("Bank");
        const QString posted = leaf(block, QStringLiteral("DTPOSTED"));
        l.date = ofxDate(posted);
        if (l.date.isEmpty()) {
            out.error = QStringLiteral("line %1: \"%2\" is not a posting date").arg(lineOf(text, at)).arg(posted);
            return out;
        }
        const QString amount = leaf(block, QStringLiteral("TRNAMT"));
        if (!plainAmount(amount, l.amount)) {
            out.error = QStringLiteral("line %1: \"%2\" is not an amount").arg(lineOf(text, at)).arg(amount);
            return out;
        }
        l.num = leaf(block, QStringLiteral("CHECKNUM"));
        if (l.num.isEmpty())
            l.num = leaf(block, QStringLiteral("REFNUM"));
        l.payee = unescape(leaf(block, QStringLiteral("NAME")));
        l.memo = unescape(leaf(block, QStringLiteral("MEMO")));
        out.lines.push_back(l);
    }
    if (out.lines.empty() && !text.contains(QStringLiteral("<BANKTRANLIST>"), Qt::CaseInsensitive)) {
        out.error = QStringLiteral("no statement transactions found");
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace hvn::qif
