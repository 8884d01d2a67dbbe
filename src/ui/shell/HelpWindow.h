#pragma once
// frmHelp: "Help Resources", the help file and the maker's support forum, blog and support
// page as links; and the F1 key that opens the help file from any window of the program.
#include <QDialog>
#include <functional>

namespace hvn::core {
class Prompter;
}

namespace hvn::shell {

class HelpWindow final : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QString helpFile, QWidget* parent = nullptr);

    // cmdHelp_Click: the help file for ORVALIS, this window (modal over parent) otherwise.
    static void cmdHelp_Click(const QString& brandCode, const QString& helpFile, core::Prompter& prompter, QWidget* parent);

private:
    QString m_helpFile;
};

// F1 anywhere in the program, modal windows included, opens the help file of the moment.
// The key stays in force while owner lives.
void installHelpKey(QObject* owner, std::function<QString()> helpFile);

} // namespace hvn::shell
