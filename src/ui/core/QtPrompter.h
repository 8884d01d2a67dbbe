#pragma once
#include "core/Prompter.h"

class QWidget;

namespace hvn::core {

// Shows each box as a modal QMessageBox over the given parent (or the modal window open over
// it). A box without a title of its own takes that window's title, and is wide enough for it.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QString applicationTitle, QWidget* parent = nullptr)
        : m_appTitle(std::move(applicationTitle)), m_parent(parent)
    {
    }
    Answer ask(const Message& m) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QString m_appTitle;
    QWidget* m_parent;
};

// The title a box shows: its own, else the title of the window it is raised over, else the
// application title.
[[nodiscard]] QString boxTitle(const QString& own, const QWidget* over, const QString& applicationTitle);
// The width a box needs so its title bar shows the whole title.
[[nodiscard]] int titleWidth(const QString& title);

} // namespace hvn::core
