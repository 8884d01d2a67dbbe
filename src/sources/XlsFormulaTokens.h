#pragma once
// What an .xls formula's tokens say of its value's kind, to tell a kept result that cannot be
// the formula's: a text operation whose file keeps a number for it.
#include <QByteArrayView>

namespace hvn::sources {

// Whether the formula's last operation gives text (a text constant, "&", or a text function
// such as LEFT or CONCATENATE), from its tokens in the file's BIFF version (2 to 8). False when
// the tokens hold anything not known here: only a sure answer counts.
[[nodiscard]] bool formulaGivesText(QByteArrayView tokens, int biff);

} // namespace hvn::sources
