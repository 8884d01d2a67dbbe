/*
 * Reads OFX text as a stream of tags, without building a tree, and sends one RegisterLine to the
 * sink for each bank or card transaction. run() cuts each tag and the value after it out of a
 * sliding buffer and hands them to tag(), which keeps the current statement and the transaction
 * under way. finish() checks that transaction and emits it. Because the SGML form may leave tags
 * open, a transaction is finished by whatever shows that it is over: its closing tag, the next
 * <STMTTRN>, the end of the list or statement, a new statement or the end of the text. Lines reach
 * the sink at once, so those before a failure have already gone out.
 */
#include "Ofx.h"

#include "core/Numbers.h"
#include "Qif.h"

#include <QDate>
#include <QHash>

namespace hvn::qif {
namespace {

// "20240131", "20240131120000[-5:EST]" in the regional short date form, as the wizard reads it.
QString ofxDate(const QString& text)
{
    // Only the first eight characters count: a time or zone after them neither matters nor shifts
    // the day.
    if (text.size() < 8)
        return {};
    const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? core::formatDate(d) : QString();
}

// The named references of XML and of HTML's Latin-1 set, with the few typographic ones banks use.
const QHash<QString, char32_t>& namedReferences()
{
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> h{{QStringLiteral("amp"), U'&'},         {QStringLiteral("lt"), U'<'},
                                   {QStringLiteral("gt"), U'>'},          {QStringLiteral("quot"), U'"'},
                                   {QStringLiteral("apos"), U'\''},       {QStringLiteral("euro"), U'\u20AC'},
                                   {QStringLiteral("ndash"), U'\u2013'},  {QStringLiteral("mdash"), U'\u2014'},
                                   {QStringLiteral("lsquo"), U'\u2018'},  {QStringLiteral("rsquo"), U'\u2019'},
                                   {QStringLiteral("ldquo"), U'\u201C'},  {QStringLiteral("rdquo"), U'\u201D'},
                                   {QStringLiteral("hellip"), U'\u2026'}, {QStringLiteral("trade"), U'\u2122'}};
        // U+00A0 to U+00FF in order.
        const char* latin1
            = "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn sup2 "
              "sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute Acirc "
              "Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve "
              "Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc "
              "atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve "
              "oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml";
        // Names are numbered by position, nbsp as 0xA0, iexcl as 0xA1 and so on to yuml as 0xFF,
        // so adding, dropping or moving one shifts all that follow. Case matters: Agrave and
        // agrave are two characters.
        char32_t code = 0xA0;
        for (const QString& n : QString::fromLatin1(latin1).split(u' '))
            h.insert(n, code++);
        return h;
    }();
    return names;
}

// The character a reference's body ("#233", "#xE9", "eacute") names; 0 when none.
char32_t referenced(QStringView body)
{
    bool ok = false;
    uint code = 0;
    if (body.startsWith(u"#x") || body.startsWith(u"#X"))
        code = body.mid(2).toUInt(&ok, 16);
    else if (body.startsWith(u'#'))
        code = body.mid(1).toUInt(&ok, 10);
    else
        return namedReferences().value(body.toString(), 0);
    // Zero, surrogates and values past the last code point name no character. A number too large
    // for uint leaves ok false and ends up here too.
    const bool character = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return character ? char32_t(code) : 0;
}

enum class Kind { Bank, Card, Investment };

struct Statement {
    Kind kind = Kind::Bank;
    QString account;
};

// Serves one run only: run() moves m_out away, and m_sink is a reference that must outlive the
// reader.
class OfxReader {
public:
    explicit OfxReader(const LineSink& sink) : m_sink(sink) {}
    Conversion run(const PieceSource& pieces);

private:
    bool tag(const QString& name, bool closing, const QString& value);
    bool finish();
    bool fail(int line, const QString& why)
    {
        m_out.error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    }

    const LineSink& m_sink;
    Conversion m_out;
    Statement m_stmt;
    RegisterLine m_txn;
    QString m_posted, m_amount;
    int m_txnLine = 0;
    int m_line = 1;
    int m_investment = 0;
    bool m_pending = false;
    bool m_sawList = false;
};

// Does nothing when no transaction is under way, so several end signals in a row, such as
// </STMTTRN>, </BANKTRANLIST> and </STMTRS>, emit it once.
bool OfxReader::finish()
{
    if (!m_pending)
        return true;
    m_pending = false;
    RegisterLine l = m_txn;
    l.account = m_stmt.account;
    l.type = m_stmt.kind == Kind::Card ? QStringLiteral("CCard") : QStringLiteral("Bank");
    l.date = ofxDate(m_posted);
    // Reported at the line of the <STMTTRN> tag, since m_line has by now moved on to the tag that
    // ended the transaction.
    if (l.date.isEmpty())
        return fail(m_txnLine, QStringLiteral("\"%1\" is not a posting date").arg(m_posted));
    if (!ofxAmount(m_amount, l.amount))
        return fail(m_txnLine, QStringLiteral("\"%1\" is not an amount").arg(m_amount));
    // A statement line has no splits, so the total, the amount and the line amount are the same
    // figure.
    l.total = l.amount;
    l.lineMemo = l.memo;
    l.lineAmount = l.amount;
    m_sink(l);
    return true;
}

// Returns false only when finish() refuses the transaction before this tag, and run() then stops.
// The value after a closing tag is not used, so the XML form's </NAME> cannot overwrite the value
// of <NAME>.
bool OfxReader::tag(const QString& name, bool closing, const QString& value)
{
    const bool investment = m_stmt.kind == Kind::Investment;
    if (closing) {
        if (name == u"STMTTRN" || name == u"BANKTRANLIST" || name == u"STMTRS" || name == u"CCSTMTRS")
            return finish();
        // Back to the default statement, or the tags of a bank statement's surroundings that
        // follow would still be taken as part of the investment one.
        if (name == u"INVSTMTRS")
            m_stmt = Statement{};
        return true;
    }
    if (name == u"STMTRS" || name == u"CCSTMTRS" || name == u"INVSTMTRS") {
        // The open transaction must go out before m_stmt changes, because finish() takes its
        // account and type from there.
        if (!finish())
            return false;
        m_stmt = Statement{name == u"STMTRS" ? Kind::Bank : name == u"CCSTMTRS" ? Kind::Card : Kind::Investment, {}};
        return true;
    }
    if (name == u"BANKTRANLIST")
        m_sawList = true;
    if (investment) {
        // Every investment transaction holds one INVTRAN; cash moves in the account hold a STMTTRN.
        if (name == u"INVTRAN" || name == u"STMTTRN")
            ++m_investment;
        return true;
    }
    if (name == u"STMTTRN") {
        if (!finish())
            return false;
        m_pending = true;
        m_txn = RegisterLine{};
        m_posted.clear();
        m_amount.clear();
        m_txnLine = m_line;
        return true;
    }
    // Outside a transaction ACCTID names the statement's account. Inside one it may be the other
    // side of a transfer, so it is left alone and the statement keeps its own.
    if (!m_pending) {
        if (name == u"ACCTID")
            m_stmt.account = value;
        return true;
    }
    // CHECKNUM beats REFNUM in either order: it overwrites, while REFNUM only fills an empty
    // number. The first NAME with text is kept, whereas a later MEMO replaces an earlier one.
    if (name == u"DTPOSTED")
        m_posted = value;
    else if (name == u"TRNAMT")
        m_amount = value;
    else if (name == u"CHECKNUM")
        m_txn.num = value;
    else if (name == u"REFNUM" && m_txn.num.isEmpty())
        m_txn.num = value;
    else if (name == u"NAME" && m_txn.payee.isEmpty())
        m_txn.payee = value;
    else if (name == u"MEMO")
        m_txn.memo = value;
    return true;
}

Conversion OfxReader::run(const PieceSource& pieces)
{
    QString buf;
    qsizetype pos = 0;
    bool more = true;
    // Drops the text before pos and adds the next piece. It returns false once the unread part is
    // over kMaxLineLength, which bounds the buffer when a tag or value never ends. Indexes into
    // buf are stale afterwards, so the loop starts over and searches again.
    const auto fill = [&] {
        if (buf.size() - pos > kMaxLineLength)
            return false;
        QString piece;
        more = more && pieces(piece);
        buf = buf.mid(pos) + piece;
        pos = 0;
        return true;
    };
    const auto tooLong = [&] {
        return fail(
            m_line,
            QStringLiteral("a value or tag of more than %1 characters, which no Money export holds").arg(kMaxLineLength));
    };
    // The text up to the first tag is the header (SGML form) or the XML declaration.
    while (true) {
        qsizetype open = buf.indexOf(u'<', pos);
        if (open < 0 && more) {
            // Text outside any tag is not kept while more is read.
            m_line += int(QStringView(buf).mid(pos).count(u'\n'));
            pos = buf.size();
            if (!fill()) {
                tooLong();
                return std::move(m_out);
            }
            continue;
        }
        if (open < 0)
            break;
        m_line += int(QStringView(buf).mid(pos, open - pos).count(u'\n'));
        pos = open;
        qsizetype close = buf.indexOf(u'>', pos);
        // The value runs from the tag's end to the next "<".
        qsizetype next = close < 0 ? -1 : buf.indexOf(u'<', close);
        // The tag waits for the next "<" as well as its own ">", since its value may go on in the
        // next piece.
        if ((close < 0 || next < 0) && more) {
            if (!fill()) {
                tooLong();
                return std::move(m_out);
            }
            continue;
        }
        if (close < 0)
            break;
        // At the end of the text the last value simply runs to the end.
        if (next < 0)
            next = buf.size();
        QString name = buf.mid(pos + 1, close - pos - 1).trimmed();
        const bool closing = name.startsWith(u'/');
        if (closing)
            name.remove(0, 1);
        // <?xml ...?>, <!-- -->, attributes of the XML form: only the element's name counts.
        const qsizetype blank = name.indexOf(u' ');
        if (blank >= 0)
            name.truncate(blank);
        // Decoded only after the value has been cut at the next "<", so a "&lt;" in a payee's name
        // cannot start a tag.
        const QString value = decodeReferences(buf.mid(close + 1, next - close - 1).trimmed());
        // Counts only the line ends inside the tag. Those in the value are counted on the next
        // turn, when the search goes on from close + 1, so none counts twice.
        m_line += int(QStringView(buf).mid(pos, close - pos).count(u'\n'));
        if (!name.startsWith(u'?') && !name.startsWith(u'!') && !tag(name.toUpper(), closing, value))
            return std::move(m_out);
        pos = close + 1;
    }
    if (!finish())
        return std::move(m_out);
    // A statement with an empty <BANKTRANLIST> is a valid conversion of no lines; text with
    // neither a list nor an investment transaction is refused.
    if (!m_sawList && m_investment == 0) {
        m_out.error = QStringLiteral("no statement transactions found");
        return std::move(m_out);
    }
    if (m_investment > 0)
        m_out.notes.append(QStringLiteral("%1 investment %2 passed over: only bank and credit-card statements are "
                                          "converted")
                               .arg(m_investment)
                               .arg(m_investment == 1 ? QStringLiteral("transaction") : QStringLiteral("transactions")));
    m_out.ok = true;
    return std::move(m_out);
}

} // namespace

// Decodes in a single pass: "&amp;lt;" becomes "&lt;" and not "<", because the search goes on
// after the first semicolon.
QString decodeReferences(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semi = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        // A body has one to nine characters. In "AT&T &amp; Co" the first "&" finds the semicolon
        // of "&amp;", but "T &amp" names nothing, so that "&" is copied alone and the real
        // reference is decoded when its turn comes.
        const char32_t c = semi > i + 1 && semi - i <= 10 ? referenced(QStringView(text).mid(i + 1, semi - i - 1)) : 0;
        if (c == 0) {
            out += text[i++];
            continue;
        }
        // Characters above U+FFFF take two UTF-16 units, which fromUcs4 writes.
        out += QString::fromUcs4(&c, 1);
        i = semi + 1;
    }
    return out;
}

Conversion convertOfx(const PieceSource& pieces, const LineSink& sink)
{
    return OfxReader(sink).run(pieces);
}

} // namespace hvn::qif
