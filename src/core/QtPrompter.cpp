/*
 * Shows a message as a modal Qt box and turns the pressed button back into an answer. Icons,
 * button sets and the default answer are mapped to their Qt values on the way in, and the result
 * is mapped back on the way out. Showing the box blocks the caller until the user is done with it.
 */
#include "core/QtPrompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace hvn::core {
namespace {

// Used to preselect a button. Extra is a button of our own without a standard value, so it gives
// NoButton.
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
    case Answer::Extra: return QMessageBox::NoButton;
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

// Ok comes out of the default branch, as does any value not listed, so a button of our own must be
// recognised before this is called.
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

Answer QtPrompter::ask(const Message& m)
{
    // The pair goes first; otherwise "A\r\nB" would show an empty line between A and B.
    QString text = m.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(toIcon(m.icon), m.title.isEmpty() ? m_appTitle : m.title, text, toButtons(m.buttons), m_parent);
    // With no default in the message, a YesNo box preselects Yes.
    box.setDefaultButton(toButton(effectiveDefault(m)));
    QPushButton* extra = m.extraButton.isEmpty() ? nullptr : box.addButton(m.extraButton, QMessageBox::ActionRole);
    const int pressed = box.exec();
    // Checked before fromButton, which would read an added button's result as Ok.
    if (extra && box.clickedButton() == extra)
        return Answer::Extra;
    return fromButton(pressed);
}

} // namespace hvn::core
