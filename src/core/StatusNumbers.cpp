/*
 * Gives each distinct status text a number and rebuilds the text from that number. A long status
 * is split into its words, with a mark where a number stood, and the numbers themselves, so
 * statuses that differ only in those numbers share one copy of the words. One table finds statuses
 * with no numbers split off, a hash table the rest; both lead to entries that point into the
 * common lists of words and numbers. Lookups and additions reuse one scratch split, so calls on
 * the same object must not overlap.
 */
#include "core/StatusNumbers.h"

#include <algorithm>

namespace hvn::core {

namespace {

// Stands for a number in a status's words; a status holding it is kept as it is, numbers and all.
constexpr char16_t kMark = u'\x1f';
// The longest status kept whole whatever numbers it names.
constexpr qsizetype kWholeUpTo = 64;

// ASCII digits only: textInto writes these back, so digits of another script have to stay in the
// words.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// At 64 characters a status is whole whatever it holds; at 65 a single digit sends it to split,
// unless it contains the mark, which would read as a number's place on rebuilding.
bool StatusNumbers::keptWhole(const QString& status)
{
    if (status.size() <= kWholeUpTo)
        return true;
    const auto* const from = reinterpret_cast<const char16_t*>(status.constData());
    const auto* const end = from + status.size();
    return std::none_of(from, end, isDigit) || std::find(from, end, kMark) != end;
}

// In a long enough status, "row 12 of 007" leaves 12 in the numbers and "row ", the mark and " of
// 007" in the words.
void StatusNumbers::split(const QString& status, Split& s)
{
    s.numbers.clear();
    const char16_t* const from = reinterpret_cast<const char16_t*>(status.constData());
    const char16_t* const end = from + status.size();
    const char16_t* digit = status.size() <= kWholeUpTo ? end : from;
    while (digit != end && !isDigit(*digit))
        ++digit;
    // Most statuses name no number, and a short one costs no less split than whole: their words
    // are the status itself, shared with every other copy of it.
    if (digit == end || std::find(from, end, kMark) != end) {
        s.words = status;
        return;
    }
    // Written in place, one pass, into the room of the last split: the words are never longer
    // than the status.
    s.words.resize(status.size());
    char16_t* to = std::copy(from, digit, reinterpret_cast<char16_t*>(s.words.data()));
    for (const char16_t* at = digit; at != end;) {
        if (!isDigit(*at)) {
            *to++ = *at++;
            continue;
        }
        const char16_t* last = at;
        while (last != end && isDigit(*last))
            ++last;
        // Only a number that reads back the same ("7", not "007") and fits in 32 bits.
        if ((*at == u'0' && last - at > 1) || last - at > 9) {
            to = std::copy(at, last, to);
        } else {
            // At most nine digits get here, so the largest value is 999999999.
            quint32 value = 0;
            for (const char16_t* d = at; d != last; ++d)
                value = value * 10 + quint32(*d - u'0');
            s.numbers.push_back(value);
            *to++ = kMark;
        }
        at = last;
    }
    s.words.truncate(to - reinterpret_cast<const char16_t*>(s.words.constData()));
}

std::size_t StatusNumbers::hashOf(quint32 words, const std::vector<quint32>& numbers)
{
    std::size_t h = qHash(words);
    for (const quint32 n : numbers)
        h = h * 1000003u ^ n;
    return h;
}

std::optional<quint32> StatusNumbers::find(const Split& s, std::size_t hash) const
{
    // The hash plays no part for a status without numbers, so callers may pass 0.
    if (s.numbers.empty()) {
        const auto it = m_plain.constFind(s.words);
        return it == m_plain.cend() ? std::nullopt : std::optional<quint32>(*it);
    }
    const auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend())
        return std::nullopt;
    // Different statuses can share a hash, so the words and the numbers are compared as well.
    // Status numbers start at 1, hence the - 1 into m_entries.
    for (auto it = m_byHash.constFind(hash); it != m_byHash.cend() && it.key() == hash; ++it) {
        const Entry& e = m_entries[*it - 1];
        if (e.words == *wordsAt && e.numbers == s.numbers.size()
            && std::equal(s.numbers.begin(), s.numbers.end(), m_numbers.begin() + e.firstNumber))
            return *it;
    }
    return std::nullopt;
}

std::optional<quint32> StatusNumbers::find(const QString& status) const
{
    if (keptWhole(status)) {
        const auto it = m_plain.constFind(status);
        return it == m_plain.cend() ? std::nullopt : std::optional<quint32>(*it);
    }
    Split& s = m_split;
    split(status, s);
    // A long status with digits can still end up here, when its digit runs all have a leading zero
    // or more than nine digits.
    if (s.numbers.empty())
        return find(s, 0);
    const auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend())
        return std::nullopt;
    return find(s, hashOf(*wordsAt, s.numbers));
}

quint32 StatusNumbers::numberOf(const QString& status)
{
    if (keptWhole(status)) {
        if (const auto it = m_plain.constFind(status); it != m_plain.cend())
            return *it;
    }
    Split& s = m_split;
    split(status, s);
    if (s.numbers.empty()) {
        if (const std::optional<quint32> known = find(s, 0))
            return *known;
    }
    auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend()) {
        m_words.append(s.words);
        wordsAt = m_wordsNumbers.insert(s.words, quint32(m_words.size() - 1));
    }
    const std::size_t hash = hashOf(*wordsAt, s.numbers);
    if (const std::optional<quint32> known = find(s, hash))
        return *known;
    // The entry records the present size of m_numbers as its start, so it is made before the
    // numbers are appended.
    m_entries.push_back({*wordsAt, quint32(m_numbers.size()), quint32(s.numbers.size()), status.isEmpty()});
    m_numbers.insert(m_numbers.end(), s.numbers.begin(), s.numbers.end());
    // Taken after the push: the first status gets 1, and 0 stays free to mean an empty text in
    // textInto.
    const auto number = quint32(m_entries.size());
    if (s.numbers.empty())
        m_plain.insert(s.words, number);
    else
        m_byHash.insert(hash, number);
    return number;
}

QString StatusNumbers::text(quint32 number) const
{
    QString out;
    textInto(number, out);
    return out;
}

// The number must be 0 or one that numberOf gave since the last clear; it indexes m_entries
// unchecked.
void StatusNumbers::textInto(quint32 number, QString& out) const
{
    if (!number) {
        out.clear();
        return;
    }
    const Entry& e = m_entries[number - 1];
    const QString& words = m_words.at(e.words);
    // Copied without looking for marks, since such a status may hold that character as its own
    // text.
    if (!e.numbers) {
        out = words;
        return;
    }
    // Written in place: ten digits at most a number.
    out.resize(words.size() + qsizetype(e.numbers) * 10);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const quint32* next = m_numbers.data() + e.firstNumber;
    for (const QChar c : words) {
        if (c != kMark) {
            *to++ = c.unicode();
            continue;
        }
        // Digits come out last first, 120 as 0, 2, 1, and are written back in reverse. The k == 0
        // test gives the value 0 its one digit.
        char16_t digits[10];
        int k = 0;
        for (quint32 n = *next++; k == 0 || n; n /= 10)
            digits[k++] = char16_t(u'0' + n % 10);
        while (k)
            *to++ = digits[--k];
    }
    out.truncate(to - reinterpret_cast<const char16_t*>(out.constData()));
}

// The tables refer to each other by position, so they are emptied together. Numbers given out
// earlier no longer hold, and counting starts again at 1.
void StatusNumbers::clear()
{
    m_words.clear();
    m_wordsNumbers.clear();
    m_numbers.clear();
    m_entries.clear();
    m_byHash.clear();
    m_plain.clear();
}

} // namespace hvn::core
