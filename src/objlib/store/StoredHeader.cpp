/*
 * Scans the UTF-8 JSON of a stored header in one forward pass, with no document built. The Reader
 * holds the position and refuses what it does not expect. On top of it, loadStoredHeader fills a
 * whole record through members() and subs(), readStoredMembers converts a few chosen members, and
 * withStoredMembers splices new values into a copy of the text. A refusal is passed straight up as
 * false or an empty result, because the position is not wound back for another attempt.
 */
#include "objlib/store/StoredHeader.h"
#include "objlib/records/JsonText.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace hvn::objlib {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A forward cursor over bytes it does not own: the QByteArray must outlive it, and so must any key
// view it hands out. After a failed key, value or skip the position may lie inside a token, so
// callers give up there.
class Reader {
public:
    explicit Reader(const QByteArray& text) : m_p(text.constData()), m_end(m_p + text.size()) {}

    // On a mismatch only white space is consumed, so a caller can probe for a closing brace and
    // then go on to read a key from the same place.
    bool eat(char c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool atEnd()
    {
        skipSpace();
        return m_p == m_end;
    }

    // A key without escapes, the text between its quotes, and its colon.
    bool key(QByteArrayView& out)
    {
        if (!eat('"'))
            return false;
        const char* start = m_p;
        while (m_p != m_end && *m_p != '"') {
            // The view given out is the raw bytes, which are compared with stored keys as they
            // are; an escaped key would never match, so it is refused.
            if (*m_p == '\\')
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        out = QByteArrayView(start, m_p - start);
        ++m_p;
        return eat(':');
    }

    // A member's value, as Value::fromJson gives it for the type; `type` empty for a member the
    // shape does not know, whose scalar value is read and dropped.
    bool value(std::optional<MemberType> type, Value& out)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        // Null is taken for a member of any type, before the type is looked at.
        if (literal("null")) {
            out = Value();
            return true;
        }
        if (*m_p == 't' || *m_p == 'f') {
            const bool b = *m_p == 't';
            // The first letter only picks the word to expect; the whole word must follow, and the
            // member must be a flag or unknown to the shape.
            if (!literal(b ? "true" : "false") || (type && *type != MemberType::Flag))
                return false;
            out = b;
            return true;
        }
        if (*m_p == '"') {
            QString s;
            if (!string(s) || (type && *type != MemberType::Text && *type != MemberType::Date))
                return false;
            // An empty type compares unequal to Date, so an unknown member's text takes the other
            // branch. Text that is no ISO date gives an invalid QDate here, not a refusal.
            if (type == MemberType::Date)
                out = QDate::fromString(s, Qt::ISODate);
            else
                out = s;
            return true;
        }
        // Whatever is left must be a number: a nested object or array has no leading digit and is
        // refused there.
        return number(type, out);
    }

    // A scalar value read past without converting it; its extent is [start, m_p).
    bool skip(const char*& start)
    {
        skipSpace();
        start = m_p;
        if (m_p == m_end)
            return false;
        if (*m_p == '"') {
            // A backslash takes the next byte with it, so in "a\"b" the middle quote does not end
            // the text. A backslash as the very last byte is refused.
            for (++m_p; m_p != m_end && *m_p != '"'; ++m_p)
                if (*m_p == '\\' && ++m_p == m_end)
                    return false;
            if (m_p == m_end)
                return false;
            ++m_p;
            return true;
        }
        while (m_p != m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != '{' && *m_p != '[' && *m_p != '"'
               && *m_p != ' ' && *m_p != '\n' && *m_p != '\r' && *m_p != '\t')
            ++m_p;
        // Nothing consumed means the value began with a bracket, a brace or a separator: nested
        // values are refused, not skipped.
        return m_p != start;
    }
    [[nodiscard]] const char* pos() const { return m_p; }

private:
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    // Compares a prefix only: for "nullx" it succeeds and leaves the x, which the caller then
    // refuses when it looks for a comma or closing brace.
    bool literal(const char* word)
    {
        const std::size_t n = std::strlen(word);
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    // JSON's escapes; a surrogate written as an escape, or a raw control character, is left to
    // the general reader.
    bool string(QString& out)
    {
        ++m_p; // the opening quote
        const auto plainRun = [&] {
            const char* start = m_p;
            // The cast matters where char is signed: bytes of non-ASCII characters would be
            // negative there and end the run as if they were control characters.
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            return QByteArrayView(start, m_p - start);
        };
        out = QString::fromUtf8(plainRun());
        // Each pass takes one escape and the plain run after it: a\nb is read as the run a, the
        // character 0xA, then the run b.
        while (m_p != m_end && *m_p == '\\') {
            if (m_end - m_p < 2)
                return false;
            const char e = m_p[1];
            m_p += 2;
            char16_t c = 0;
            switch (e) {
            case '"': c = u'"'; break;
            case '\\': c = u'\\'; break;
            case '/': c = u'/'; break;
            case 'b': c = 0x8; break;
            case 'f': c = 0xc; break;
            case 'n': c = 0xa; break;
            case 'r': c = 0xd; break;
            case 't': c = 0x9; break;
            case 'u': {
                unsigned code = 0;
                if (m_end - m_p < 4 || std::from_chars(m_p, m_p + 4, code, 16).ptr != m_p + 4)
                    return false;
                m_p += 4;
                if (code >= 0xD800 && code <= 0xDFFF)
                    return false;
                c = char16_t(code);
                break;
            }
            default: return false;
            }
            out += QChar(c);
            out += QString::fromUtf8(plainRun());
        }
        if (m_p == m_end || *m_p != '"')
            return false;
        ++m_p;
        return true;
    }

    // A JSON number: whole for an integer or money member, any for a number member.
    bool number(std::optional<MemberType> type, Value& out)
    {
        const char* start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        const char* digits = m_p;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
        // Refuses a lone minus sign and a leading zero: 0 and 0.5 pass, 05 has two digits starting
        // with 0 and does not.
        if (m_p == digits || (*digits == '0' && m_p - digits > 1))
            return false;
        bool whole = true;
        if (m_p != m_end && *m_p == '.') {
            whole = false;
            const char* fraction = ++m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == fraction)
                return false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            whole = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char* exponent = m_p;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == exponent)
                return false;
        }
        // For an unknown member the syntax has been checked and the position moved on; `out` is
        // left as it was.
        if (!type)
            return true;
        if (*type == MemberType::Number) {
            double d = 0;
            if (std::from_chars(start, m_p, d).ptr != m_p)
                return false;
            out = d;
            return true;
        }
        qint64 i = 0;
        // Whole is judged by the spelling, not the value: 12.0 and 1e3 are refused for an integer
        // or money member.
        if (!whole || (*type != MemberType::Integer && *type != MemberType::Money))
            return false;
        const std::from_chars_result r = std::from_chars(start, m_p, i);
        // The end pointer alone would not show an overflow: for 9223372036854775808 it still
        // reaches the end of the digits, and only the error code tells.
        if (r.ec != std::errc() || r.ptr != m_p)
            return false;
        if (*type == MemberType::Money)
            out = core::Money::fromUnits(i);
        else
            out = i;
        return true;
    }

    const char* m_p;
    const char* m_end;
};

// The key of the shape a stored key names, -1 for one it does not know; keys come in the
// shape's stored order, so each is looked for after the one before first.
int keyIndex(const ShapeDef& shape, QByteArrayView k, std::size_t& next)
{
    const std::vector<int>& order = shape.keyOrder();
    for (std::size_t c = next; c < order.size(); ++c) {
        const QByteArray& stored = shape.storedKey(order[c]); // "\"Name\":"
        // The stored form has two quotes and a colon around the name, hence the 3: Total has 5
        // bytes, its stored key 8.
        if (stored.size() == k.size() + 3 && std::memcmp(stored.constData() + 1, k.data(), std::size_t(k.size())) == 0) {
            next = c + 1;
            return order[c];
        }
    }
    // A key out of order or unknown ends up here, and `next` stays put, so the keys that follow
    // are still found in order.
    return shape.indexOf(QString::fromUtf8(k));
}

// One object of members; its keys come in the shape's stored order, so each is looked for
// after the one before, and by name only when it is not there.
bool members(Reader& r, MemberSet& set)
{
    if (!r.eat('{'))
        return false;
    if (r.eat('}'))
        return true;
    const ShapeDef& shape = set.shape();
    std::size_t next = 0;
    do {
        QByteArrayView k;
        if (!r.key(k))
            return false;
        const int i = keyIndex(shape, k, next);
        Value v;
        if (!r.value(i < 0 ? std::nullopt : std::optional(shape.at(i).type), v))
            return false;
        if (i >= 0)
            set.putAt(i, v);
    } while (r.eat(','));
    return r.eat('}');
}

// Fills only the sub-records the new record already has; a name not among them refuses the whole
// header.
bool subs(Reader& r, Record& rec)
{
    if (!r.eat('{'))
        return false;
    if (r.eat('}'))
        return true;
    do {
        QByteArrayView name;
        if (!r.key(name))
            return false;
        const auto it = rec.subs().find(QString::fromUtf8(name));
        if (it == rec.subs().end() || !members(r, it->second))
            return false;
    } while (r.eat(','));
    return r.eat('}');
}

} // namespace

bool readStoredMembers(const ShapeDef& shape, const QByteArray& json, std::span<const int> wanted, std::span<Value> out)
{
    Reader r(json);
    QByteArrayView k;
    if (!r.eat('{') || !r.key(k) || k != "m" || !r.eat('{'))
        return false;
    // Cleared first, so a member the text does not hold comes out null whatever the caller had in
    // `out`, which needs a slot for each wanted index.
    for (Value& v : out)
        v = Value();
    if (r.eat('}'))
        return true;
    do {
        if (!r.key(k))
            return false;
        // Only the members asked for are converted; the others are read past.
        std::size_t at = wanted.size();
        // `at` equal to the size means not found. A negative index is passed over and its slot
        // stays null.
        for (std::size_t j = 0; j < wanted.size() && at == wanted.size(); ++j) {
            if (wanted[j] < 0)
                continue;
            const QByteArray& stored = shape.storedKey(wanted[j]); // "\"Name\":"
            if (stored.size() == k.size() + 3 && std::memcmp(stored.constData() + 1, k.data(), std::size_t(k.size())) == 0)
                at = j;
        }
        const char* start = nullptr;
        if (at == wanted.size() ? !r.skip(start) : !r.value(shape.at(wanted[at]).type, out[at]))
            return false;
    } while (r.eat(','));
    // Reading ends with the members' closing brace; what follows it is not checked.
    return r.eat('}');
}

QByteArray withStoredMembers(const ShapeDef& shape, const QByteArray& json, std::span<const int> members,
                             std::span<const Value> values)
{
    Reader r(json);
    QByteArrayView k;
    if (!r.eat('{') || !r.key(k) || k != "m" || !r.eat('{'))
        return {};
    QByteArray out;
    out.reserve(json.size() + 64);
    // The first byte of the old text not yet carried over; everything before it is already in
    // `out`, as it was or replaced.
    const char* copied = json.constData();
    std::vector<bool> done(members.size(), false);
    const auto keyOf = [&](std::size_t j) { return QByteArrayView(shape.storedKey(members[j])); }; // "\"Name\":"
    bool empty = r.eat('}');
    if (!empty) {
        do {
            if (!r.key(k))
                return {};
            std::size_t at = members.size();
            for (std::size_t j = 0; j < members.size() && at == members.size(); ++j)
                if (!done[j] && keyOf(j).size() == k.size() + 3 && keyOf(j).sliced(1, k.size()) == k)
                    at = j;
            const char* start = nullptr;
            if (!r.skip(start))
                return {};
            if (at < members.size()) {
                // Setting B to 5 in {"m":{"A":1,"B":2}} copies up to and including B's colon,
                // appends 5, and moves `copied` past the 2, leaving the two braces for later.
                out.append(copied, start - copied);
                json::appendValue(out, values[at]);
                copied = r.pos();
                done[at] = true;
            }
        } while (r.eat(','));
        if (!r.eat('}'))
            return {};
    }
    // On both paths the last thing eaten was that brace, so it lies one byte before the position.
    const char* close = r.pos() - 1; // the members' closing brace
    out.append(copied, close - copied);
    for (std::size_t j = 0; j < members.size(); ++j) {
        if (done[j])
            continue;
        // No comma before the first member of an empty object: adding C and D to {} gives C, then
        // a comma and D.
        if (!empty)
            out += ',';
        empty = false;
        out.append(keyOf(j).data(), keyOf(j).size());
        json::appendValue(out, values[j]);
    }
    out.append(close, json.constData() + json.size() - close);
    return out;
}

bool loadStoredHeader(Record& rec, const QByteArray& json)
{
    Reader r(json);
    if (!r.eat('{'))
        return false;
    if (!r.eat('}')) {
        do {
            QByteArrayView k;
            if (!r.key(k))
                return false;
            if (k == "m") {
                if (!members(r, rec))
                    return false;
            } else if (k == "s") {
                if (!subs(r, rec))
                    return false;
            } else {
                return false; // custom fields, lines: the general reader's
            }
        } while (r.eat(','));
        if (!r.eat('}'))
            return false;
    }
    // Anything but white space after the outer brace refuses the header, though its members have
    // been loaded by then.
    if (!r.atEnd())
        return false;
    rec.markStored();
    return true;
}

} // namespace hvn::objlib
