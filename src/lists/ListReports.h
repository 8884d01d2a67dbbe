#pragma once
// The two report forms of the list-record writers, and the name-clash answer with the
// callers' retry under "_1", "_2" ...
//   standard:  "Line: n description" CR CR "(Error #number)" [CR CR name]
//   per error: "Line: n [name ]code" CR "message" [CR CR name], one box per library error
#include "lists/ListContext.h"
#include <optional>

namespace hvn::lists {

// The library's answer to a name another name list already uses.
inline const QString NameClashText = QStringLiteral("Name specified already exists on file");

// Where a writer stopped (its step number) and what the library said.
struct Failure {
    int line = 0;
    objlib::CallError error;
    [[nodiscard]] bool isSet() const { return line != 0; }
};

// The failure of a call on that manager at that step.
[[nodiscard]] Failure failureAt(int line, const objlib::ListManager& m);
// A value that does not convert (a run-time type mismatch).
[[nodiscard]] Failure typeMismatchAt(int line);

// The standard report, with CR CR and the name at the end when one is given.
void showStandard(ListContext& cx, const QString& title, const Failure& f,
                  const std::optional<QString>& name = std::nullopt);

// "Line: n [before ]code" CR "message" [CR CR after].
[[nodiscard]] QString libraryErrorText(int line, const objlib::Error& e, const QString& before,
                                       const std::optional<QString>& after);
void showLibraryError(ListContext& cx, const QString& title, int line, const objlib::Error& e, const QString& before,
                      const std::optional<QString>& after, core::Icon icon = core::Icon::None);

// Outcome of writing a cell's name with the callers' retries.
struct ClashRetry {
    QString name;   // the name to use for the transaction (the cell text, or with "_n")
    bool ok = true; // false: every name up to "_100" clashed; `error` says so
    QString error;
};

inline constexpr int MaxClashRetries = 100;

// Calls write with the cell text and, while it answers NameClashText, with the cell text, "_"
// and 1, 2, ... up to MaxClashRetries; any other answer ends the retries.
[[nodiscard]] ClashRetry writeWithClashRetries(const QString& cellText,
                                               const std::function<QString(const QString& name)>& write);

} // namespace hvn::lists
