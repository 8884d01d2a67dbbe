#include "objlib/store/FoldSpellings.h"
#include "objlib/records/NameKey.h"
#include <QHash>

namespace hvn::objlib::TxnStore {

namespace {

QString ofCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Each folded text of a character (one to three characters) to the characters other than itself
// that fold to it: 'k' to 'K' and the Kelvin sign, 'ß' to 'ẞ'. Folding to more than one
// character happens only below U+10000; above it the simple mapping is the whole of it.
const QHash<QString, std::vector<char32_t>>& unfolded()
{
    static const QHash<QString, std::vector<char32_t>> table = [] {
        QHash<QString, std::vector<char32_t>> t;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if ((c >= 0xD800 && c <= 0xDFFF) || withoutCase(c))
                continue;
            const QString folded = foldKey(ofCodePoint(c));
            if (folded != ofCodePoint(c))
                t[folded].push_back(c);
        }
        return t;
    }();
    return table;
}

// A spelling begun: its characters so far, and how many characters of the folded text they fold to.
struct Begun {
    QString text;
    qsizetype at = 0;
};

// The next characters of a spelling, each with where in the folded text it leaves off.
std::vector<Begun> extended(const Begun& b, const std::vector<char32_t>& fold)
{
    std::vector<Begun> out;
    const auto& table = unfolded();
    for (qsizetype n = 1; n <= 3 && b.at + n <= qsizetype(fold.size()); ++n) {
        const QString piece = QString::fromUcs4(fold.data() + b.at, n);
        if (n == 1 && foldKey(piece) == piece)
            out.push_back({b.text + piece, b.at + 1});
        if (const auto it = table.constFind(piece); it != table.cend())
            for (char32_t c : *it)
                out.push_back({b.text + ofCodePoint(c), b.at + n});
    }
    return out;
}

// The texts beginning with `prefix` lie between it and it with its last byte raised.
TextRange beginningWith(const QString& prefix)
{
    QByteArray to = prefix.toUtf8();
    to.back() = char(static_cast<unsigned char>(to.back()) + 1);
    return {prefix.toUtf8(), to};
}

} // namespace

bool withoutCase(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse;
}

std::vector<TextRange> foldSpellings(const QString& fold, int bound)
{
    const QList<uint> ucs4 = fold.toUcs4();
    const std::vector<char32_t> chars(ucs4.begin(), ucs4.end());
    std::vector<QString> whole;
    std::vector<Begun> open{Begun{}};
    while (!open.empty()) {
        std::vector<Begun> next;
        std::vector<QString> ended;
        for (const Begun& b : open)
            for (Begun& e : extended(b, chars))
                (e.at == qsizetype(chars.size()) ? ended.push_back(std::move(e.text)) : next.push_back(std::move(e)));
        if (whole.size() + ended.size() + next.size() > std::size_t(bound))
            break;
        whole.insert(whole.end(), ended.begin(), ended.end());
        open = std::move(next);
    }
    if (!open.empty() && open.front().text.isEmpty())
        return {};
    std::vector<TextRange> out;
    for (const QString& w : whole)
        out.push_back({w.toUtf8(), w.toUtf8()});
    for (const Begun& b : open)
        out.push_back(beginningWith(b.text));
    return out;
}

} // namespace hvn::objlib::TxnStore
