#pragma once
// Web pages, the support mail link and the help file open in the desktop's own program (the
// browser or the mail program). The windows ask through here; the program installs the
// desktop's opener at start, tests install a recorder, and without one nothing opens.
#include <QUrl>
#include <functional>

namespace hvn::shell {

using LinkOpener = std::function<bool(const QUrl&)>;

// Returns the opener it replaces.
LinkOpener setLinkOpener(LinkOpener opener);
// Whether it opened is not looked at: a page that cannot open gives no message of ours.
void openLink(const QUrl& url);

} // namespace hvn::shell
