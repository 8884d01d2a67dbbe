/*
 * Settles what a message box answers when nobody presses a button, and builds the batch and
 * scripted prompters on that. The fallbacks run in order: an explicit unattended answer, a way out
 * for the retry boxes, the box's default, its first button. The batch prompter turns a message
 * into one masked line, keeps it, prints it, hands it to the sink and takes the unattended answer.
 * The scripted prompter records the message and answers from its rules, then its queue, then the
 * box's default.
 */
#include "core/Prompter.h"
#include "core/Text.h"
#include "core/Utf8.h"

#include <cstdio>

namespace hvn::core {

Answer firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Ok;
}

Answer effectiveDefault(const Message& m)
{
    return m.defaultAnswer.value_or(firstButton(m.buttons));
}

// An explicit unattended answer wins. Without one, the two retry kinds override even a default
// that is set: RetryCancel with default Retry still gives Cancel.
Answer unattended(const Message& m)
{
    if (m.unattendedAnswer)
        return *m.unattendedAnswer;
    // A retry nobody can act on would loop: take the way out instead.
    if (m.buttons == Buttons::RetryCancel)
        return Answer::Cancel;
    if (m.buttons == Buttons::AbortRetryIgnore)
        return Answer::Ignore;
    return effectiveDefault(m);
}

QString iconName(Icon i)
{
    switch (i) {
    case Icon::None: return {};
    case Icon::Information: return QStringLiteral("Information");
    case Icon::Warning: return QStringLiteral("Warning");
    case Icon::Critical: return QStringLiteral("Error");
    case Icon::Question: return QStringLiteral("Question");
    }
    return {};
}

Answer BatchPrompter::ask(const Message& m)
{
    // The pair "\r\n" is replaced first, so "A\r\nB" gets one blank and not two.
    QString text = m.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString title = m.title.isEmpty() ? m_appTitle : m.title;
    // A connect string in a message never shows its password, on standard error or in the log.
    const QString line = maskPasswords(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    m_said.append(line);
    std::fprintf(stderr, "%s\n", utf8(line).constData());
    std::fflush(stderr);
    if (m_sink)
        m_sink(line);
    return unattended(m);
}

Answer ScriptedPrompter::ask(const Message& m)
{
    m_asked.push_back(m);
    // Rules are tried in the order they were added and the first match wins; a match leaves the
    // queue untouched.
    for (const auto& [piece, a] : m_rules)
        if (m.text.contains(piece))
            return a;
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return effectiveDefault(m);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto& m : m_asked)
        out.append(m.text);
    return out;
}

QString errorReportText(int line, const QString& description, long number)
{
    // The two bare carriage returns show as an empty line in a window and as two blanks in a batch
    // line.
    return QStringLiteral("Line: %1 %2\r\r(Error #%3)").arg(line).arg(description).arg(number);
}

Message errorReport(const QString& title, int line, const QString& description, long number)
{
    return Message{errorReportText(line, description, number), title, Icon::None, Buttons::Ok, Answer::Ok, Answer::Ok};
}

} // namespace hvn::core
