/*
 * Builds and shows the message boxes of the list writers, and repeats a write under a changed name
 * while the library reports a name clash. A failed call becomes a Failure through failureAt, which
 * showStandard turns into one box; showLibraryError shows a single library error in its own box.
 * The answers to the boxes are dropped, so a writer learns nothing from a report.
 */
#include "lists/ListReports.h"
#include "core/Text.h"

namespace hvn::lists {

namespace {
const QString CR = QStringLiteral("\r");
}

Failure failureAt(int line, const objlib::ListManager& m)
{
    objlib::CallError e = m.lastError();
    // A refused call may leave no error set; the storage error then stands in, so the report still
    // has a number and a text.
    if (!e.isSet())
        e = {objlib::err::Storage, QStringLiteral("The object library refused the request")};
    // Failure::isSet tests only the line, so a step number of 0 would hide the failure.
    return {line, e};
}

Failure typeMismatchAt(int line)
{
    return {line, {13, QStringLiteral("Type mismatch")}};
}

void showStandard(ListContext& cx, const QString& title, const Failure& f, const std::optional<QString>& name)
{
    core::Message m = core::errorReport(title, f.line, f.error.description, long(f.error.number));
    if (name)
        m.text += CR + CR + *name;
    (void)cx.prompter.ask(m);
}

QString libraryErrorText(int line, const objlib::Error& e, const QString& before, const std::optional<QString>& after)
{
    QString text = QStringLiteral("Line: %1 ").arg(line);
    if (!before.isEmpty())
        text += before + QLatin1Char(' ');
    text += e.Code + CR + e.Message;
    if (after)
        text += CR + CR + *after;
    return text;
}

void showLibraryError(ListContext& cx, const QString& title, int line, const objlib::Error& e, const QString& before,
                      const std::optional<QString>& after, core::Icon icon)
{
    (void)cx.prompter.ask(core::Message{libraryErrorText(line, e, before, after), title, icon, core::Buttons::Ok,
                                        core::Answer::Ok, core::Answer::Ok});
}

ClashRetry writeWithClashRetries(const QString& cellText, const std::function<QString(const QString& name)>& write)
{
    const QString base = core::trim(cellText);
    QString name = base;
    // For "Acme" the writes go "Acme", "Acme_1" ... "Acme_100", at most 101 calls. The suffix is
    // put on base, not on the last name tried, so the names don't grow to "Acme_1_2".
    for (int counter = 1; write(name) == NameClashText; ++counter) {
        if (counter > MaxClashRetries)
            return {name, false,
                    QStringLiteral("%1: \"%2\" and \"%2_1\" to \"%2_%3\"").arg(NameClashText, base).arg(MaxClashRetries)};
        name = base + QLatin1Char('_') + QString::number(counter);
    }
    return {name, true, {}};
}

} // namespace hvn::lists
