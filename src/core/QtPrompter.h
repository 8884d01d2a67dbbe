#pragma once
#include "core/Prompter.h"

class QWidget;

namespace hvn::core {

// Shows each box as a modal QMessageBox over the given parent.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QString applicationTitle, QWidget* parent = nullptr)
        : m_appTitle(std::move(applicationTitle)), m_parent(parent) {}
    Answer ask(const Message& m) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QString m_appTitle;
    QWidget* m_parent;
};

} // namespace hvn::core
