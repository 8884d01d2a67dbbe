/*
 * Turns a Message into a modal QMessageBox and the button pressed back into an Answer. ask evens
 * out the line ends, picks the window the box is raised over, takes the title from boxTitle and a
 * least width from titleWidth, and maps icon, buttons and default through the helpers above it.
 * After exec the extra buttons are told apart by pointer and the standard ones by fromButton.
 */
#include "ui/core/QtPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace hvn::core {
namespace {

QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
    // The extra buttons are added by caption and have no standard counterpart, so a default of
    // Extra or Extra2 names no button here.
    case Answer::Extra:
    case Answer::Extra2: return QMessageBox::NoButton;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(Icon i)
{
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer fromButton(int b)
{
    switch (b) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::Ok;
    }
}

} // namespace

QString boxTitle(const QString& own, const QWidget* over, const QString& applicationTitle)
{
    if (!own.isEmpty())
        return own;
    // window() climbs from any child widget to its top-level window, whose title counts; an empty
    // title there falls through to the application title.
    const QWidget* window = over ? over->window() : nullptr;
    return window && !window->windowTitle().isEmpty() ? window->windowTitle() : applicationTitle;
}

int titleWidth(const QString& title)
{
    // The caption's text, the icon and the window buttons beside it, as the title bar lays them out.
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    // Four title-bar heights stand for the icon and buttons: with a bar of 30 pixels and a text of
    // 200 the result is 320.
    const int buttons = 4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(font).horizontalAdvance(title) + buttons;
}

Answer QtPrompter::ask(const Message& m)
{
    QString text = m.text;
    // The pairs go first: were single carriage returns replaced before them, each "\r\n" would end
    // as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A box raised over a window other than the parent (a modal dialog) belongs to that window.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_parent;
    const QString title = boxTitle(m.title, over, m_appTitle);
    QMessageBox box(toIcon(m.icon), title, text, toButtons(m.buttons), over);
    box.setDefaultButton(toButton(effectiveDefault(m)));
    QPushButton* extra = m.extraButton.isEmpty() ? nullptr : box.addButton(m.extraButton, QMessageBox::ActionRole);
    QPushButton* extra2 = m.extraButton2.isEmpty() ? nullptr : box.addButton(m.extraButton2, QMessageBox::ActionRole);
    // A box sizes itself to its text; a short text under a long title would cut the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    const int pressed = box.exec();
    // exec returns no standard button value for a button added by caption, and fromButton would
    // turn that into Ok, so the extra buttons must be checked before it.
    if (extra && box.clickedButton() == extra)
        return Answer::Extra;
    if (extra2 && box.clickedButton() == extra2)
        return Answer::Extra2;
    return fromButton(pressed);
}

} // namespace hvn::core
