#include "core/StatusNumbers.h"

#include <algorithm>

namespace hvn::core {

namespace {

// Stands for a number in a status's words; a status holding it is kept as it is, numbers and all.
constexpr char16_t kMark = u'\x1f';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

StatusNumbers::Split StatusNumbers::split(const QString& status)
{
    Split s;
    const auto digit = std::find_if(status.cbegin(), status.cend(), isDigit);
    // Most statuses name no number: their words are the status itself, shared.
    if (digit == status.cend() || status.contains(kMark)) {
        s.words = status;
        return s;
    }
    s.words.reserve(status.size());
    const qsizetype n = status.size();
    for (qsizetype i = digit - status.cbegin(), from = 0; i <= n;) {
        if (i < n && !isDigit(status[i])) {
            ++i;
            continue;
        }
        s.words.append(QStringView(status).mid(from, i - from));
        if (i == n)
            break;
        qsizetype end = i;
        while (end < n && isDigit(status[end]))
            ++end;
        // Only a number that reads back the same ("7", not "007") and fits in 32 bits.
        if ((status[i] == u'0' && end - i > 1) || end - i > 9) {
            s.words.append(QStringView(status).mid(i, end - i));
        } else {
            s.words.append(kMark);
            s.numbers.push_back(QStringView(status).mid(i, end - i).toUInt());
        }
        i = from = end;
    }
    return s;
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
    const auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend())
        return std::nullopt;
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
    const Split s = split(status);
    const auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend())
        return std::nullopt;
    return find(s, hashOf(*wordsAt, s.numbers));
}

quint32 StatusNumbers::numberOf(const QString& status)
{
    const Split s = split(status);
    auto wordsAt = m_wordsNumbers.constFind(s.words);
    if (wordsAt == m_wordsNumbers.cend()) {
        m_words.append(s.words);
        wordsAt = m_wordsNumbers.insert(s.words, quint32(m_words.size() - 1));
    }
    const std::size_t hash = hashOf(*wordsAt, s.numbers);
    if (const std::optional<quint32> known = find(s, hash))
        return *known;
    m_entries.push_back({*wordsAt, quint32(m_numbers.size()), quint32(s.numbers.size()), status.isEmpty()});
    m_numbers.insert(m_numbers.end(), s.numbers.begin(), s.numbers.end());
    const auto number = quint32(m_entries.size());
    m_byHash.insert(hash, number);
    return number;
}

QString StatusNumbers::text(quint32 number) const
{
    if (!number)
        return QString();
    const Entry& e = m_entries[number - 1];
    const QString& words = m_words.at(e.words);
    if (!e.numbers)
        return words;
    QString out;
    out.reserve(words.size() + qsizetype(e.numbers) * 4);
    quint32 next = e.firstNumber;
    qsizetype from = 0;
    for (qsizetype at = words.indexOf(kMark); at >= 0; at = words.indexOf(kMark, from)) {
        out.append(QStringView(words).mid(from, at - from));
        out.append(QString::number(m_numbers[next++]));
        from = at + 1;
    }
    out.append(QStringView(words).mid(from));
    return out;
}

void StatusNumbers::clear()
{
    m_words.clear();
    m_wordsNumbers.clear();
    m_numbers.clear();
    m_entries.clear();
    m_byHash.clear();
}

} // namespace hvn::core
