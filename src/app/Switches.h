#pragma once
// The command line, parsed once. An argument that begins with "/" starts a switch, "/KEY" or
// "/KEY=value"; the value is everything after the first "=", trimmed, and may hold "/" (paths).
// Arguments that do not begin with "/" continue the previous switch's value after a blank, so
// an unquoted "/TXN_TYPE=Sales Receipt" still reads as one value. Keys compare without letter
// case unless asked exactly; the last one wins. No code scans the raw text for substrings.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace hvn::app {

// How the program reads a switch.
enum class SwitchTest {
    Flag,        // presence counts, letter case ignored
    FlagExact,   // presence counts, letter case counts
    Value,       // KEY=value
    FlagOrCount, // KEY or KEY=n
    NumberOne,   // KEY=1 ("01" counts)
};

struct KnownSwitch {
    const char* key;
    SwitchTest test;
};

// Every switch the program reads; a switch outside this table is ignored without a message.
[[nodiscard]] const std::vector<KnownSwitch>& knownSwitches();
[[nodiscard]] bool isKnownSwitch(const QString& key);

class Switches {
public:
    Switches() = default;
    // args: the program's arguments without the program's own path.
    static Switches parse(const QStringList& args);

    // Present as "/KEY" or "/KEY=...", key without letter case.
    [[nodiscard]] bool has(const QString& key) const;
    // Present with exactly this spelling (case counts).
    [[nodiscard]] bool hasExact(const QString& key) const;
    // A switch whose key begins with this text ("/SERVER" also in "/SERVERX").
    [[nodiscard]] bool hasPrefix(const QString& keyStart) const;
    // Value of the last switch with this key; "" for a bare flag; nullopt when absent.
    [[nodiscard]] std::optional<QString> value(const QString& key) const;
    // Value of the last switch with this key, case counting.
    [[nodiscard]] std::optional<QString> valueExact(const QString& key) const;
    // A key given with "=" (for "BILLCOLROW=5" against a bare "BILLCOLROW").
    [[nodiscard]] bool hasValue(const QString& key) const;
    // The value compared with 1 as a number ("01" counts, "yes" does not).
    [[nodiscard]] bool isOne(const QString& key) const;

    // As typed, for the settings report.
    [[nodiscard]] QString commandLine() const { return m_commandLine; }
    [[nodiscard]] const QStringList& arguments() const { return m_arguments; }

    struct Entry {
        QString key;   // as typed, without "/"
        QString value; // trimmed
        bool hasEquals = false;
    };
    [[nodiscard]] const std::vector<Entry>& entries() const { return m_entries; }

private:
    [[nodiscard]] const Entry* last(const QString& key, Qt::CaseSensitivity cs) const;
    std::vector<Entry> m_entries;
    QString m_commandLine;
    QStringList m_arguments;
};

} // namespace hvn::app
