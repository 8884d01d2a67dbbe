#pragma once
// Files and web pages open in the desktop's own program for them (the browser, the mail program,
// a spreadsheet). The program installs the desktop's opener at start, tests install a recorder.
// When no program opens one, a box names the file or the address.
#include "core/Prompter.h"

#include <QUrl>
#include <functional>

namespace hvn::core {

// False when no program took the link.
using LinkOpener = std::function<bool(const QUrl&)>;

// Returns the opener it replaces.
LinkOpener setLinkOpener(LinkOpener opener);
void openLink(const QUrl& url, Prompter& prompter);
// The box for a link no program opened; the desktop's opener also calls it when it learns so late.
void linkNotOpened(const QUrl& url, Prompter& prompter);
[[nodiscard]] QString linkNotOpenedText(const QUrl& url);

} // namespace hvn::core
