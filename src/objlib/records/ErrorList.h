#pragma once
// The error list of a manager or a record: what the last request refused, and why.
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::objlib {

// Error numbers the library gives; Code is the number as text.
namespace err {
inline constexpr int UnknownMember = 3000;
inline constexpr int WrongType = 3010;
inline constexpr int ReadOnly = 3020;
inline constexpr int NoLines = 3030;
inline constexpr int Unbalanced = 3040;
inline constexpr int OutOfRange = 3050;
inline constexpr int Overdrawn = 3060; // more applied or received than is open
inline constexpr int NameExists = 3100;
inline constexpr int NumberExists = 3105; // an account number another account has
inline constexpr int NameMissing = 3110;
inline constexpr int NameTooLong = 3115;
inline constexpr int NotFound = 3120;
inline constexpr int InvalidReference = 3140;
inline constexpr int InactiveReference = 3150;
inline constexpr int WrongAccountType = 3160;
inline constexpr int WrongCurrency = 3170; // a transaction, its party and its account disagree
inline constexpr int NoSession = 3200;
inline constexpr int Storage = 3300;
inline constexpr int ReadFailed = 3305;
inline constexpr int FileInUse = 3310; // another program holds the write lock: the run stops
inline constexpr int DiskFull = 3320;  // the run stops
inline constexpr int ReadOnlyFile = 3330;
inline constexpr int RefExists = 3400;     // a reference asked to be new is on file already
inline constexpr int HasDependents = 3410; // other transactions pay or link to the one to delete
} // namespace err

struct Error {
    int Number = 0;
    QString Code;
    QString Message;
    // The line of the record the error is about: its list ("ItemLines") and 1-based place; none
    // for an error of the record as a whole.
    QString LineList;
    int Line = 0;
};

class ErrorList {
public:
    [[nodiscard]] int Count() const { return int(m_items.size()); }
    // 1 to Count, as the callers walk it.
    [[nodiscard]] const Error& Item(int index) const { return m_items.at(std::size_t(index - 1)); }
    void Clear() { m_items.clear(); }
    void add(int number, const QString& message);
    void append(const ErrorList& other);
    // The errors from index `from` (0-based) on are about that line.
    void placeOnLine(int from, const QString& lineList, int line);
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }
    [[nodiscard]] QStringList messages() const;
    [[nodiscard]] auto begin() const { return m_items.begin(); }
    [[nodiscard]] auto end() const { return m_items.end(); }

private:
    std::vector<Error> m_items;
};

// A failed call's number and description, as a raised error would carry them.
struct CallError {
    qint64 number = 0;
    QString description;
    [[nodiscard]] bool isSet() const { return number != 0; }
};

} // namespace hvn::objlib
