#pragma once
// What an .xls or .xlsb formula's tokens say of its value's kind, to tell a kept result that cannot be
// the formula's (a text operation whose file keeps a number for it), and which sheets it cites.
#include <QByteArrayView>

#include <vector>

namespace hvn::sources {

// The "version" of .xlsb tokens, which are BIFF8's with wider rows, columns and texts.
inline constexpr int kXlsbTokens = 12;

// Whether the formula's last operation gives text (a text constant, "&", or a text function
// such as LEFT or CONCATENATE), from its tokens in the file's BIFF version (2 to 8). False when
// the tokens hold anything not known here: only a sure answer counts.
[[nodiscard]] bool formulaGivesText(QByteArrayView tokens, int biff);

// The sheet references (indexes into the workbook's list of them) of a BIFF8 or .xlsb formula's
// references to other sheets and external names, as far as the tokens are known here; none for
// other versions.
[[nodiscard]] std::vector<quint16> formulaSheetRefs(QByteArrayView tokens, int biff);

} // namespace hvn::sources
