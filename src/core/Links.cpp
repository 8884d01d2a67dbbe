/*
 * Hands a link to one opener shared by the whole process, and turns a refusal, or the lack of an
 * opener, into a warning through the caller's Prompter.
 */
#include "core/Links.h"

#include <QDir>
#include <utility>

namespace hvn::core {
namespace {
LinkOpener& opener()
{
    // Empty until setLinkOpener is first called.
    static LinkOpener o;
    return o;
}
} // namespace

LinkOpener setLinkOpener(LinkOpener o)
{
    return std::exchange(opener(), std::move(o));
}

QString linkNotOpenedText(const QUrl& url)
{
    if (url.isLocalFile())
        return QStringLiteral("No program on this computer opens the file %1. Open it with a program of your choice.")
            .arg(QDir::toNativeSeparators(url.toLocalFile()));
    return QStringLiteral("No program on this computer opens the address %1. Copy it into a program that opens it.")
        .arg(url.toString());
}

void linkNotOpened(const QUrl& url, Prompter& prompter)
{
    prompter.tell(linkNotOpenedText(url), {}, Icon::Warning);
}

void openLink(const QUrl& url, Prompter& prompter)
{
    // An empty or invalid link is dropped silently, with no box.
    if (!url.isValid() || url.isEmpty())
        return;
    // Calling an empty std::function throws, so it is tested first.
    if (!opener() || !opener()(url))
        linkNotOpened(url, prompter);
}

} // namespace hvn::core
