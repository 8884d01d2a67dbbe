#pragma once
// The duplicate rules of the transaction writers, with "Skip ..." or "Replace transactions with
// matching reference numbers" ticked: which transactions on file a reference stands for, and
// what this import has saved and deleted under it. One pass owns one ledger.
//
//   skip:    a reference (and party) on file before this import -> its rows "exist";
//   replace: its old transactions are deleted once per import, before the new one is built;
//   both:    what this import saved is never skipped or deleted by it, so rows of a reference
//            further down the file are a transaction of their own, as without the options.
#include "objlib/TxnManager.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace hvn::objlib {
class AppObject;
}

namespace hvn::txn {

// What the duplicate tests tell transactions apart by: the kind, the reference as stored, the
// party when the writer names one (the company file matches parties whatever their case), and
// the account a check or card number is a number within.
struct DuplicateKey {
    QString kind;
    QString ref;
    QString party;
    QString account;

    [[nodiscard]] QString text() const;
};

// The name a party cell stands for in its list, as the list writers save it: the cell when the
// list holds that name or no list of the shared name space does; else the first of "_1", "_2"...
// that the list holds or that is free. A rerun thus finds what the first run saved.
[[nodiscard]] QString savedPartyName(objlib::AppObject& app, const QString& listKind, const QString& cell);

// A transaction on file is of the party: the same name ignoring case (a blank party is only
// blank).
[[nodiscard]] bool sameParty(const QString& stored, const QString& party);

class DuplicateLedger {
public:
    // The transactions on file that replace deletes for the key: of its reference (and account,
    // for a kind keyed so) and, when the writer tells parties apart, of its party; never one this
    // import saved, and none once this import deleted the key's old ones. False when the query
    // failed (its error is in `error`).
    [[nodiscard]] bool oldTransactions(objlib::TxnManager& m, const DuplicateKey& key, bool byParty, QStringList& ids,
                                       QString& error) const;
    void noteDeleted(const DuplicateKey& key) { m_deleted.insert(key.text()); }

    void noteSaved(const QString& txnId) { m_savedIds.insert(txnId); }
    // Every transaction this import saved: skip and the in-save test pass over them.
    [[nodiscard]] const QSet<QString>& savedIds() const { return m_savedIds; }

private:
    QSet<QString> m_deleted;
    QSet<QString> m_savedIds;
};

} // namespace hvn::txn
