/*
 * Forwards a link to the core's opener together with the program's prompter.
 */
#include "shell/Links.h"
#include "app/Program.h"

namespace hvn::shell {

void openLink(const QUrl& url)
{
    core::openLink(url, app::program().ask());
}

} // namespace hvn::shell
