#pragma once
// The statuses a run gives its rows, numbered from 1 in the order they are first given: tens of
// thousands of rows share a handful of statuses, so each row keeps a number rather than a text.
// 0 is the number of no status at all; "" given as a status has a number of its own.
//
// A status that names rows ("... on row 6 ... of row 5, its first row") differs on every row
// while its words repeat, so a status is kept as its words, shared, and the numbers in them:
// a run's statuses grow by a few numbers a row, not by a text a row.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace hvn::core {

class StatusNumbers {
public:
    [[nodiscard]] quint32 numberOf(const QString& status);
    // The number of a status given before; nullopt for one never given.
    [[nodiscard]] std::optional<quint32> find(const QString& status) const;
    // The status a number stands for; "" for 0.
    [[nodiscard]] QString text(quint32 number) const;
    // The same into out, whose room is used again: for a walk over many statuses.
    void textInto(quint32 number, QString& out) const;
    [[nodiscard]] bool isEmpty(quint32 number) const { return !number || m_entries[number - 1].empty; }
    // The highest number given.
    [[nodiscard]] quint32 count() const { return quint32(m_entries.size()); }
    void clear();

private:
    // A status split into its words, each number in them a mark, and the numbers.
    struct Split {
        QString words;
        std::vector<quint32> numbers;
    };
    struct Entry {
        quint32 words = 0;       // in m_words
        quint32 firstNumber = 0; // in m_numbers
        quint32 numbers = 0;
        bool empty = false;
    };
    // Whether a status is kept as it is, its own words without numbers.
    [[nodiscard]] static bool keptWhole(const QString& status);
    static void split(const QString& status, Split& s);
    [[nodiscard]] std::optional<quint32> find(const Split& s, std::size_t hash) const;
    [[nodiscard]] static std::size_t hashOf(quint32 words, const std::vector<quint32>& numbers);

    QStringList m_words;
    QHash<QString, quint32> m_wordsNumbers; // index in m_words
    std::vector<quint32> m_numbers;
    std::vector<Entry> m_entries;
    QMultiHash<std::size_t, quint32> m_byHash; // number of a status naming numbers
    QHash<QString, quint32> m_plain;           // number of a status naming none, by its text
    mutable Split m_split;                     // the last status split, its room used again (one thread at a time)
};

} // namespace hvn::core
