#pragma once
// frmAbout: the edition's name, the version and legal notice, this machine's facts with the
// memory rows refreshed each second, the web-site and support-mail links and, for the default
// edition, "Check for Updates". A view over About.h.
#include "shell/About.h"

#include <QDialog>
#include <QIcon>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace hvn::app {
struct Edition;
}
namespace hvn::core {
class Prompter;
}

namespace hvn::shell {

class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    using MemoryReader = std::function<MemoryFacts()>;
    AboutWindow(const app::Edition& edition, const QIcon& icon, const SystemFacts& facts, MemoryReader memory,
                core::Prompter& prompter, QWidget* parent = nullptr);

    // cmdAbout_Click: the window over parent, modal, with this machine's facts.
    static void cmdAbout_Click(const app::Edition& edition, core::Prompter& prompter, QWidget* parent);

    // The members the opener sets: m_HomeURLText, m_EMailURLText.
    QString m_HomeURLText;
    QString m_EMailURLText;

    // FSR_Check: each tick refreshes the four memory rows.
    [[nodiscard]] QTimer* memoryTimer() const { return m_timer; }
    void FSR_Check_Timer();
    void Label7_Click();
    void Label1_Click();
    void cmdUpdate_Click();

private:
    QLabel* row(const QString& name, const QString& text);
    void addTitleRows(QGridLayout& g, int& r, const AboutTexts& texts, const QIcon& icon);
    void addMachineRows(QGridLayout& g, int& r, const SystemFacts& facts);
    void addLinkRows(QGridLayout& g, int& r, const AboutTexts& texts);

    // All the window needs of its edition after it is built; a caller may pass a temporary.
    const bool m_serverEdition;
    MemoryReader m_memory;
    core::Prompter& m_prompter;
    QTimer* m_timer = nullptr;
    QLabel* m_physical = nullptr;
    QLabel* m_paging = nullptr;
    QLabel* m_virtual = nullptr;
    QLabel* m_load = nullptr;
};

} // namespace hvn::shell
