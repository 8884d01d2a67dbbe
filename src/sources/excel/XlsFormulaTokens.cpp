#include "sources/excel/XlsFormulaTokens.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace hvn::sources {
namespace {

// Operators and constants without operand class (0x01-0x1F), then the operand tokens by their
// base number (0x20-0x3D, the same as 0x40-0x5D and 0x60-0x7D): the bytes after the token in
// BIFF2, BIFF3-4, BIFF5, BIFF8 and .xlsb (rows of 4 bytes there, sheet references of 2); -1
// where the size is not fixed or not known here.
struct TokenSize {
    int biff2, biff34, biff5, biff8, xlsb;
};
constexpr TokenSize kFixed{0, 0, 0, 0, 0};
constexpr TokenSize kUnknown{-1, -1, -1, -1, -1};
constexpr std::array<TokenSize, 0x3E> kSizes = [] {
    std::array<TokenSize, 0x3E> t{};
    t.fill(kUnknown);
    t[0x01] = {3, 4, 4, 4, 4};            // tExp
    t[0x02] = {3, 4, 4, 4, -1};           // tTbl
    for (int op = 0x03; op <= 0x16; ++op) // arithmetic, comparison, "&", unary, tMissArg
        t[std::size_t(op)] = kFixed;
    t[0x1C] = t[0x1D] = {1, 1, 1, 1, 1};               // tErr, tBool
    t[0x1E] = {2, 2, 2, 2, 2};                         // tInt
    t[0x1F] = {8, 8, 8, 8, 8};                         // tNum
    t[0x21] = {1, 2, 2, 2, 2};                         // tFunc
    t[0x22] = {2, 3, 3, 3, 3};                         // tFuncVar
    t[0x23] = {-1, 10, 14, 4, 4};                      // tName
    t[0x24] = t[0x2A] = t[0x2C] = {3, 3, 3, 4, 6};     // tRef, tRefErr, tRefN
    t[0x25] = t[0x2B] = t[0x2D] = {6, 6, 6, 8, 12};    // tArea, tAreaErr, tAreaN
    t[0x26] = t[0x27] = t[0x28] = {-1, -1, -1, -1, 6}; // tMemArea, tMemErr, tMemNoMem
    t[0x29] = {-1, -1, -1, -1, 2};                     // tMemFunc
    t[0x39] = {-1, -1, 24, 6, 6};                      // tNameX
    t[0x3A] = t[0x3C] = {-1, -1, 17, 6, 8};            // tRef3d, tRefErr3d
    t[0x3B] = t[0x3D] = {-1, -1, 20, 10, 14};          // tArea3d, tAreaErr3d
    return t;
}();

constexpr quint8 tConcat = 0x08, tStr = 0x17, tAttr = 0x19, tFunc = 0x21, tFuncVar = 0x22, tNameX = 0x39, tRef3d = 0x3A,
                 tAreaErr3d = 0x3D;

// Functions whose value is text: DOLLAR, FIXED, REPT, MID, TEXT, CHAR, LOWER, UPPER, PROPER,
// LEFT, RIGHT, TRIM, REPLACE, SUBSTITUTE, CLEAN, CONCATENATE.
constexpr std::array<int, 16> kTextFunctions{13, 14, 30, 31, 48, 111, 112, 113, 114, 115, 116, 118, 119, 120, 162, 336};

int sizeIn(const TokenSize& s, int biff)
{
    return biff == 2 ? s.biff2 : biff <= 4 ? s.biff34 : biff == 5 ? s.biff5 : biff == 8 ? s.biff8 : s.xlsb;
}

// Walks the tokens, calling visit(at, token, base, size) for each with a known size (the
// bytes after the token); false at a token whose size is not known here or that the tokens cut
// short. tAttr tokens, which are no operation of their own, go to `attr(kind)` instead.
template <typename Visit, typename Attr>
bool walk(QByteArrayView tokens, int biff, Visit visit, Attr attr)
{
    const auto byte = [&](qsizetype at) { return at < tokens.size() ? quint8(tokens[at]) : quint8(0); };
    for (qsizetype at = 0; at < tokens.size();) {
        const quint8 token = byte(at);
        const quint8 base = token >= 0x20 ? quint8((token & 0x1F) | 0x20) : token;
        qsizetype size = 0;
        if (token == tStr) {
            // A count of characters, BIFF8's flags (one- or two-byte characters), the characters;
            // in .xlsb a 16-bit count of two-byte characters.
            const qsizetype count = byte(at + 1);
            size = biff == kXlsbTokens ? 2 + 2 * (count | qsizetype(byte(at + 2)) << 8)
                 : biff >= 8           ? 2 + count * ((byte(at + 2) & 1) ? 2 : 1)
                                       : 1 + count;
        } else if (token == tAttr && biff >= 3) {
            // CHOOSE's jump table follows its marker.
            if (at + 4 > tokens.size())
                return false;
            const quint8 kind = byte(at + 1);
            const qsizetype data = qFromLittleEndian<quint16>(tokens.data() + at + 2);
            attr(kind);
            at += 4 + ((kind & 0x04) ? 2 * (data + 1) : 0);
            continue;
        } else if (base >= kSizes.size() || sizeIn(kSizes[base], biff) < 0) {
            return false;
        } else {
            size = sizeIn(kSizes[base], biff);
        }
        if (at + 1 + size > tokens.size())
            return false;
        visit(at, token, base, size);
        at += 1 + size;
    }
    return true;
}

} // namespace

bool formulaGivesText(QByteArrayView tokens, int biff)
{
    bool text = false;
    const bool known = walk(
        tokens, biff,
        [&](qsizetype at, quint8 token, quint8 base, qsizetype) {
        int function = -1;
        if (base == tFunc)
            function = biff == 2 ? quint8(tokens[at + 1]) : qFromLittleEndian<quint16>(tokens.data() + at + 1);
        else if (base == tFuncVar)
            function = (biff == 2 ? quint8(tokens[at + 2]) : qFromLittleEndian<quint16>(tokens.data() + at + 2)) & 0x7FFF;
        text = token == tStr || token == tConcat
            || std::find(kTextFunctions.begin(), kTextFunctions.end(), function) != kTextFunctions.end();
        },
        // Spaces, IF and CHOOSE markers are no operation of their own; a SUM marker is SUM.
        [&](quint8 kind) { text = text && !(kind & 0x10); });
    return known && text;
}

std::vector<quint16> formulaSheetRefs(QByteArrayView tokens, int biff)
{
    std::vector<quint16> refs;
    if (biff != 8 && biff != kXlsbTokens)
        return refs;
    (void)walk(
        tokens, biff,
        [&](qsizetype at, quint8, quint8 base, qsizetype) {
        if (base == tNameX || (base >= tRef3d && base <= tAreaErr3d))
            refs.push_back(qFromLittleEndian<quint16>(tokens.data() + at + 1));
        },
        [](quint8) {});
    return refs;
}

} // namespace hvn::sources
