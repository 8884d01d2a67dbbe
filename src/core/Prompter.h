#pragma once
// Every message box of the program goes through a Prompter: the wizard shows it, the batch
// run answers it without a display, the tests script the answers.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace hvn::core {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore, Extra, Extra2 };

struct Message {
    QString text;  // "\r\n" and "\r" inside become line breaks when shown
    QString title; // empty: the application title shows
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    std::optional<Answer> defaultAnswer; // empty: the first button
    // The "ignore and go on" answer a run without a user takes; empty: the default answer.
    std::optional<Answer> unattendedAnswer;
    // Buttons of our own after the standard ones (answers Extra and Extra2); empty: none.
    QString extraButton = {};
    QString extraButton2 = {};
};

[[nodiscard]] Answer firstButton(Buttons b);
[[nodiscard]] Answer effectiveDefault(const Message& m);
[[nodiscard]] Answer unattended(const Message& m);
[[nodiscard]] QString iconName(Icon i);

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const Message& m) = 0;

    // Shortcuts for an OK-only box.
    void tell(const QString& text, const QString& title = {}, Icon icon = Icon::None)
    {
        (void)ask(Message{text, title, icon, Buttons::Ok, std::nullopt, std::nullopt});
    }
    // Yes/No question; the unattended answer defaults to the box's default.
    [[nodiscard]] bool confirm(const QString& text, const QString& title = {}, Icon icon = Icon::Question,
                               Answer defaultAnswer = Answer::Yes, std::optional<Answer> unattendedAnswer = std::nullopt)
    {
        return ask(Message{text, title, icon, Buttons::YesNo, defaultAnswer, unattendedAnswer}) == Answer::Yes;
    }
};

// Another prompter's boxes, with something done before each: an import pass commits what it
// holds, so no box waits while the company file stays locked.
class HookedPrompter final : public Prompter {
public:
    HookedPrompter(Prompter& inner, std::function<void()> before) : m_inner(inner), m_before(std::move(before)) {}
    Answer ask(const Message& m) override
    {
        if (m_before)
            m_before();
        return m_inner.ask(m);
    }

private:
    Prompter& m_inner;
    std::function<void()> m_before;
};

// A run without a user: every box takes its unattended answer; its text goes to standard
// error and to the sink (the batch log) when one is set.
class BatchPrompter final : public Prompter {
public:
    using Sink = std::function<void(const QString& line)>;
    explicit BatchPrompter(QString applicationTitle = {}) : m_appTitle(std::move(applicationTitle)) {}
    Answer ask(const Message& m) override;
    void setSink(Sink s) { m_sink = std::move(s); }
    void setApplicationTitle(const QString& t) { m_appTitle = t; }
    [[nodiscard]] const QStringList& said() const { return m_said; }

private:
    QString m_appTitle;
    Sink m_sink;
    QStringList m_said;
};

// Tests: answers come from a queue; when it runs dry the box's default answer is taken.
// Every box asked is kept for the test to look at.
class ScriptedPrompter final : public Prompter {
public:
    Answer ask(const Message& m) override;
    void push(Answer a) { m_answers.push_back(a); }
    // Answers by a piece of the message text; checked before the queue.
    void answerWhenContains(const QString& piece, Answer a) { m_rules.emplace_back(piece, a); }
    [[nodiscard]] const std::vector<Message>& asked() const { return m_asked; }
    [[nodiscard]] QStringList texts() const;
    void reset()
    {
        m_asked.clear();
        m_answers.clear();
        m_rules.clear();
    }

private:
    std::deque<Answer> m_answers;
    std::vector<std::pair<QString, Answer>> m_rules;
    std::vector<Message> m_asked;
};

// The standard error report: "Line: n description" CR CR "(Error #number)", titled
// "Error in <where>", OK only, no icon.
[[nodiscard]] QString errorReportText(int line, const QString& description, long number);
[[nodiscard]] Message errorReport(const QString& title, int line, const QString& description, long number);

} // namespace hvn::core
