// Skip and replace: the duplicate test of a new transaction, and the old transactions a
// replace deletes inside the write it then saves the new one in.
#include "txn/common/WriterPassParts.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/SetupData.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "session/Connection.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"
#include "txn/common/ChargeLines.h"
#include "txn/common/TxnCustomFields.h"

#include <QSet>

#include <cstdint>

namespace hvn::txn {

bool WriterPass::byParty() const
{
    return session::existingTxnByParty(kind().existingType, m_env.importType);
}

DuplicateKey WriterPass::duplicateKey(int row) const
{
    const QString ref = reference(m_spec.groupKey ? groupKey(row) : cell(row, m_spec.keyCaption));
    const QString account = m_spec.keyAccountCaption.isEmpty() ? QString() : cell(row, m_spec.keyAccountCaption);
    return DuplicateKey{kindAt(row), ref, byParty() ? m_party : QString(), account};
}

std::optional<WriterPass::Failure> WriterPass::skipTest(int i, bool& skipped)
{
    if (!m_spec.duplicates)
        return std::nullopt;
    if (!m_env.options.chkIgnoreDups.checked)
        return std::nullopt;
    const DuplicateKey key = duplicateKey(i);
    objlib::Error error;
    const bool exists = session::IsExistingTxn(*m_session, key.ref, key.party, kindOfRow(i).existingType, m_env.importType,
                                               &error, m_dups.savedIds(), key.account);
    if (error.Number != 0)
        return rowFailure(i, StepDuplicateTest, error.Message);
    if (exists && !m_validate) {
        m_ledger->assign(i, runEnd(i), kExistsStatus);
        m_env.exceptionsOccurred = true;
        skipped = true;
    } else if (exists && m_spec.validateSkipsExisting) {
        skipped = true;
    }
    return std::nullopt;
}

std::optional<WriterPass::Failure> WriterPass::deleteOld(int i, std::unique_ptr<objlib::Transaction>& scope,
                                                         std::vector<Replaced>& replaced)
{
    objlib::CompanyFile* cf = m_env.app.companyFile();
    if (!m_spec.duplicates || !m_env.options.chkDeleteDups.checked || !cf)
        return std::nullopt;
    // Never by an empty reference: a blank key would match every transaction without one.
    const DuplicateKey key = duplicateKey(i);
    if (key.ref.isEmpty())
        return std::nullopt;
    // The validate pass deletes too, so it checks the new transaction against the books without
    // the old one; its write transaction is always rolled back.
    scope = std::make_unique<objlib::Transaction>(cf->db());
    if (!scope->ok()) {
        const objlib::CallError e = cf->takeFailure(QStringLiteral("replace the %1").arg(m_spec.txnKind));
        m_env.app.noteFailure(e);
        return rowFailure(i, StepReplaceQuery, e.description);
    }
    const WriterSpec& kind = kindOfRow(i);
    objlib::TxnManager& m = manager(kind);
    QStringList ids;
    QString error;
    if (!m_dups.oldTransactions(m, key, byParty(), ids, error))
        return rowFailure(i, StepReplaceQuery, error);
    const QString& partyMember = m.def().entityMember;
    // Where a reference alone is the key, the party an old one names may be another's: the log
    // then says what went.
    const bool sayWhat = !partyMember.isEmpty() && !byParty();
    for (const QString& id : ids) {
        const objlib::RecordPtr old = kind.deleteWith || sayWhat ? m.GetByTxnID(id) : nullptr;
        if (old && kind.deleteWith)
            if (const LineResult r = kind.deleteWith(*this, *old); !r.ok) {
                Failure f = rowFailure(i, r.step, r.description);
                f.runtime = r;
                f.whole = true;
                return f;
            }
        if (old && sayWhat)
            replaced.push_back(
                {old->text(partyMember), QStringLiteral("replaced %1 \"%2\" of %3, total %4")
                                             .arg(m.def().display, old->text(m.def().refMember), old->text(partyMember),
                                                  old->money(u"TotalAmount").toString(2))});
        if (!m.Delete(id)) {
            // The old transaction stays for what depends on it: every row of the new one says why.
            Failure f = rowFailure(i, StepReplaceDelete, m.lastError().description);
            f.whole = true;
            return f;
        }
    }
    return std::nullopt;
}

bool WriterPass::commitScope()
{
    if (!m_pending || !m_pending->scope)
        return true;
    const bool ok = m_pending->scope->commit();
    m_pending->scope.reset();
    if (ok)
        m_dups.noteDeleted(m_pending->dupKey);
    return ok;
}

void WriterPass::noteReplaced(const Pending& p, const objlib::Record& saved)
{
    const QString party = saved.text(saved.txnDef()->entityMember);
    QStringList other;
    for (const Replaced& r : p.replaced)
        if (!sameParty(r.party, party))
            other << r.text;
    if (other.isEmpty())
        return;
    int row = p.first;
    while (row < p.last && p.aside.contains(row))
        ++row;
    const QString remark = other.join(QStringLiteral("; "));
    const auto note = m_notes.constFind(row);
    m_notes.insert(row, note == m_notes.cend() ? remark : *note + QStringLiteral("; ") + remark);
}

} // namespace hvn::txn
