/*
 * Chooses the help page for a brand and opens help links. helpFileFor makes the path, which the
 * caller passes on to openHelpFile or helpLinkClicked; an empty path means no help, and opening it
 * does nothing. Files and web pages alike end in openLink.
 */
#include "shell/Help.h"
#include "shell/Links.h"

#include <QDir>
#include <QUrl>

namespace hvn::shell {
namespace {

constexpr HelpLink kLinks[] = {
    {"Help File", "Provides the basics of using the product including the various options that can be selected.",
     "View the Help File (F1 anytime in program)", "hlinkHelpFile", ""},
    {"Support Forum",
     "A wealth of online information including the ability to search and post questions. This should be your first "
     "resource if you need help with error messages, tips or simply how to do something in the product.",
     "Visit the Support Forum", "hlinkForum", "https://forum.halvern.example/"},
    {"Halvern Blog", "Visit our online blog for tips and how to's on using Halvern Rodoredo 5.0", "Visit our Blog",
     "hLinkBlog", "https://blog.halvern.example/"},
    {"Other Support Options", "Visit our online support page for other ways to get support.", "Visit our Support Page",
     "hlink", "https://www.halvern.example/support"},
};

} // namespace

QString helpFileFor(const QString& brandCode, const QString& programFolder)
{
    if (brandCode == u"PENNOCK")
        return {};
    // Any code other than the two named here, an unknown one included, gets the Halvex page.
    const QString page = brandCode == u"ORVALIS" ? QStringLiteral("orvalis.html") : QStringLiteral("Halvex.html");
    return QDir(programFolder).filePath(QStringLiteral("help/") + page);
}

HelpButtonAction helpButtonAction(const QString& brandCode)
{
    return brandCode == u"ORVALIS" ? HelpButtonAction::OpenHelpFile : HelpButtonAction::ShowHelpWindow;
}

void openHelpFile(const QString& helpFile)
{
    if (!helpFile.isEmpty())
        openLink(QUrl::fromLocalFile(helpFile));
}

std::span<const HelpLink> helpLinks()
{
    // The span points into the constant table, so it stays valid for the whole run.
    return kLinks;
}

void helpLinkClicked(const HelpLink& link, const QString& helpFile)
{
    // Reads the first character, so a link without an address needs "" and not a null pointer.
    if (*link.url == '\0')
        openHelpFile(helpFile);
    else
        openLink(QUrl(QString::fromLatin1(link.url)));
}

} // namespace hvn::shell
