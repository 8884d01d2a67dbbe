#pragma once
// The embedded company file: one SQLite file holding the lists, the transactions, the custom
// fields and the company's facts.
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/Preferences.h"
#include <QHash>
#include <QString>

namespace hvn::objlib {

class CompanyFile {
public:
    // Creates a new company file with the accounts a new company has. Refuses an existing path.
    [[nodiscard]] static bool create(const QString& path, const CompanyFileFacts& facts, QString* error);

    [[nodiscard]] bool open(const QString& path, CallError* error);
    // For reading only: nothing is written to the file, nothing is left beside it once closed
    // (Db::openToCheck), and a file of an earlier form is refused as needing to be brought up to
    // date rather than brought up to date.
    [[nodiscard]] bool openToRead(const QString& path, CallError* error);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db.isOpen(); }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const CompanyFileFacts& facts() const { return m_facts; }
    Db& db() { return m_db; }

    // The failure the last requests met, as the error a caller reports, and forgets it; an
    // unset error when there was none.
    [[nodiscard]] CallError takeFailure(const QString& doing);
    // A failure is waiting to be taken: the text of takeFailure need only be made then.
    [[nodiscard]] bool hasFailure() const { return m_db.failure() != DbFailure::None; }

    [[nodiscard]] QString meta(const QString& key) const;
    [[nodiscard]] bool setMeta(const QString& key, const QString& value);

private:
    [[nodiscard]] bool openAs(const QString& path, bool toRead, CallError* error);
    [[nodiscard]] bool loadFacts();
    // Brings a file of an earlier form to this one.
    [[nodiscard]] bool bringUpToDate(const QString& path);
    [[nodiscard]] QHash<QString, QString>& metaValues() const;

    mutable Db m_db;
    // Values of meta read or written on this connection since its last outside change.
    mutable QHash<QString, QString> m_metaValues;
    mutable quint64 m_metaEpoch = 0;
    QString m_path;
    CompanyFileFacts m_facts;
};

} // namespace hvn::objlib
