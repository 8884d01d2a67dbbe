#pragma once
// What the session operations and the cross-reference builders reach: the object library,
// the prompter every box goes through, and the status bar (panel 1).
#include <QString>
#include <functional>

namespace hvn::core {
class Prompter;
}
namespace hvn::objlib {
class AppObject;
class ListManager;
} // namespace hvn::objlib

namespace hvn::session {

struct SessionContext {
    objlib::AppObject& app;
    core::Prompter& prompter;
    std::function<void(const QString&)> status; // panel 1 of the status bar; may be empty
    std::function<void()> repaint;              // paints the status bar while a load holds the thread

    void setStatus(const QString& text) const
    {
        if (status)
            status(text);
    }
    void refresh() const
    {
        if (repaint)
            repaint();
    }
    // The standard error report with the manager's first error, titled "Error in <where>".
    void reportManagerError(const QString& title, int line, objlib::ListManager& manager) const;
    void report(const QString& title, int line, const QString& description, long number) const;
};

// An error number as the user is shown it: 32-bit signed, as the package's numbers print.
[[nodiscard]] long shownErrorNumber(qint64 number);

} // namespace hvn::session
