#pragma once
// The help of each edition: the help file (HTML pages shipped beside the program, opened in
// the browser by F1 and the Help buttons), the Help button's action and the help window's
// links to the maker's pages.
#include <QString>
#include <span>

namespace hvn::shell {

// "" for PENNOCK, which has no help; the edition's first help page otherwise.
[[nodiscard]] QString helpFileFor(const QString& brandCode, const QString& programFolder);

// cmdHelp_Click: ORVALIS opens its help file at once, the other editions the help window.
enum class HelpButtonAction { OpenHelpFile, ShowHelpWindow };
[[nodiscard]] HelpButtonAction helpButtonAction(const QString& brandCode);

// The F1 key: opens the help file when the edition has one.
void openHelpFile(const QString& helpFile);

// One framed group of the help window; url "" stands for the help file.
struct HelpLink {
    const char* group;
    const char* text;
    const char* caption;
    const char* control;
    const char* url;
};
[[nodiscard]] std::span<const HelpLink> helpLinks();
// A click on a link of the help window.
void helpLinkClicked(const HelpLink& link, const QString& helpFile);

} // namespace hvn::shell
