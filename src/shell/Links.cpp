#include "shell/Links.h"

#include <utility>

namespace hvn::shell {
namespace {
LinkOpener& opener()
{
    static LinkOpener o;
    return o;
}
} // namespace

LinkOpener setLinkOpener(LinkOpener o) { return std::exchange(opener(), std::move(o)); }

void openLink(const QUrl& url)
{
    if (opener() && url.isValid() && !url.isEmpty())
        (void)opener()(url);
}

} // namespace hvn::shell
