/*
 * Shows the help links in a fixed-size dialog, opens the help file straight away for brands whose
 * help button asks for that, and makes F1 open it program-wide. Each link hands its entry and the
 * stored help file to helpLinkClicked(). The F1 filter works apart from the dialog and asks its
 * callback for the file.
 */
#include "ui/shell/HelpWindow.h"

#include "core/Prompter.h"
#include "shell/Help.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace hvn::shell {
namespace {

class HelpKeyFilter final : public QObject {
public:
    HelpKeyFilter(QObject* owner, std::function<QString()> helpFile) : QObject(owner), m_helpFile(std::move(helpFile)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Taken at the first object the key reaches, so it opens the help once, and only once.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // The path is asked for at each press, so a help file that changes while the program runs
        // is followed.
        openHelpFile(m_helpFile());
        return true;
    }

private:
    std::function<QString()> m_helpFile;
};

} // namespace

HelpWindow::HelpWindow(QString helpFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_helpFile(std::move(helpFile))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help Resources"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const HelpLink& l : helpLinks()) {
        auto* group = new QGroupBox(QString::fromLatin1(l.group), this);
        auto* inner = new QVBoxLayout(group);
        auto* text = new QLabel(QString::fromLatin1(l.text), group);
        text->setWordWrap(true);
        text->setFixedWidth(420);
        auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromLatin1(l.caption).toHtmlEscaped()),
                                group);
        link->setObjectName(QString::fromLatin1(l.control));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
        // The slot keeps a reference to the entry, so the entries of helpLinks() must outlive this
        // window.
        connect(link, &QLabel::linkActivated, this, [this, &l] { helpLinkClicked(l, m_helpFile); });
        inner->addWidget(text);
        inner->addWidget(link);
        layout->addWidget(group);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void HelpWindow::cmdHelp_Click(const QString& brandCode, const QString& helpFile, core::Prompter& prompter, QWidget* parent)
{
    // Both routes are covered, so a standard exception becomes a prompt here instead of leaving
    // through the button's slot and Qt's event loop.
    try {
        if (helpButtonAction(brandCode) == HelpButtonAction::OpenHelpFile) {
            openHelpFile(helpFile);
            return;
        }
        HelpWindow w(helpFile, parent);
        w.exec();
    } catch (const std::exception& e) {
        prompter.ask(
            core::errorReport(QStringLiteral("Error in frmVizad: Sub cmdHelp_Click"), 1, QString::fromUtf8(e.what()), 5));
    }
}

void installHelpKey(QObject* owner, std::function<QString()> helpFile)
{
    // A filter on the application object sees events before their target does, whichever window
    // has the focus. The filter is a child of owner, and Qt drops a destroyed filter by itself.
    qApp->installEventFilter(new HelpKeyFilter(owner, std::move(helpFile)));
}

} // namespace hvn::shell
