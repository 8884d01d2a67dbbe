#pragma once
// Where the reference index holds the texts that case-fold to a given one, so a lookup in any
// letter case reads those and not every reference between the text upper-cased and lower-cased.
#include <QByteArray>
#include <QString>
#include <vector>

namespace hvn::objlib::TxnStore {

// Texts by their UTF-8 bytes, as the index orders them; both ends in.
struct TextRange {
    QByteArray from;
    QByteArray to;
};

// At most `bound` ranges holding every text whose case folding (foldKey, character
// by character) is `fold`: each spelling of the whole text while they are few enough, else of its
// first characters as a range of texts beginning so. Empty when not even its first character's
// spellings fit: the caller then reads as it would without them.
[[nodiscard]] std::vector<TextRange> foldSpellings(const QString& fold, int bound = 64);

// Characters unassigned or for private use have no case, so fold to themselves; the table of what
// folds to what passes over them, four in five of all.
[[nodiscard]] bool withoutCase(char32_t c);

} // namespace hvn::objlib::TxnStore
