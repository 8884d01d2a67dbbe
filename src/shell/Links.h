#pragma once
// The windows' links open through the core's opener; a box without an opener goes through the
// program's prompter.
#include "core/Links.h"

namespace hvn::shell {

using core::LinkOpener;
using core::setLinkOpener;
void openLink(const QUrl& url);

} // namespace hvn::shell
