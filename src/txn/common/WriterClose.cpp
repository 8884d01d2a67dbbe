// The closing of a pending transaction, stage by stage: the writer's last step, then either the
// validate pass's check or the import pass's save, what the rows say of it, and what follows a
// save (custom fields, the writer's own step, the replace's commit).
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
#include "txn/common/PartyCurrency.h"
#include "txn/common/PaymentRemark.h"
#include "txn/common/TxnCustomFields.h"

#include <QSet>

#include <cstdint>

namespace hvn::txn {

std::optional<WriterPass::Failure> WriterPass::close()
{
    if (!m_pending)
        return std::nullopt;
    Pending& p = *m_pending;
    Failure f;
    f.row = p.last;
    f.first = p.first;
    f.last = p.last;
    f.closing = true;
    if (m_spec.beforeClose) {
        const LineResult r = m_spec.beforeClose(*this, p.draft, p.first, p.last);
        if (!r.ok) {
            f.runtime = r;
            return f;
        }
    }
    if (m_validate)
        return closeValidated(p, f);
    if (const LineResult r = writeChargeLines(p.draft, m_env.fg3, p.last, m_lines); !r.ok) {
        f.runtime = r;
        return f;
    }
    // What the rows applied a payment to, before its save applies the rest itself.
    const int appliedByRows = appliedCount(p.draft.record());
    switch (saveDraft(p)) {
    case Saved::Exists: return std::nullopt;
    case Saved::Refused: return libraryFailure(p, f);
    case Saved::Yes: break;
    }
    // A replace keeps its rows' writes open until its own commit.
    if (!p.scope && !commitRowScope(p)) {
        f.runtime = rowScopeRefused(p);
        return f;
    }
    noteImported(p, paymentRemark(m_env.app, p.draft.record(), appliedByRows));
    const bool due = m_batch.counted(p.last - p.first + 1);
    if (std::optional<Failure> after = afterSaved(p, f))
        return after;
    m_pending.reset();
    if (due)
        commitBatch();
    return std::nullopt;
}

WriterPass::Failure WriterPass::libraryFailure(const Pending& p, Failure f)
{
    objlib::TxnManager& m = manager(p.kindName);
    f.library = true;
    f.errors = p.draft.record().Errors().isEmpty() ? m.Errors() : p.draft.record().Errors();
    f.fallback = m.lastError().description;
    // A refusal of one line is that line's row's; the rest of the transaction names that row.
    for (const objlib::Error& e : f.errors) {
        const int row = e.Line > 0 ? p.draft.rowOfLine(e.LineList, e.Line) : 0;
        if (row >= p.first && row <= p.last && row > 0) {
            f.row = row;
            f.atRow = true;
            break;
        }
    }
    std::function<QString(const objlib::Error&)> note;
    if (m_spec.errorNote)
        note = [&](const objlib::Error& e) { return m_spec.errorNote(e, p.draft, p.key); };
    f.collected = libraryErrorLines(errorPrefix(p.kindName), f.errors, f.fallback, m_spec.noLinesHint, note);
    return f;
}

std::optional<WriterPass::Failure> WriterPass::closeValidated(Pending& p, const Failure& f)
{
    objlib::TxnManager& m = manager(p.kindName);
    // A row in another than the home currency without a rate of its own takes the one on file,
    // and is refused when there is none: a rate of 1 would book it at its foreign amount.
    m.setRateOnFileOnly(true);
    const bool valid = m.Validate(p.draft.recordPtr());
    m.setRateOnFileOnly(false);
    if (!valid)
        return libraryFailure(p, f);
    const int rows = p.last - p.first + 1;
    // A replace's deletes go back; the list records the rows made stay, as the import pass
    // cites them.
    p.scope.reset();
    if (!commitRowScope(p)) {
        Failure refused = f;
        refused.runtime = rowScopeRefused(p);
        return refused;
    }
    m_pending.reset();
    if (m_batch.counted(rows))
        commitBatch();
    return std::nullopt;
}

WriterPass::Saved WriterPass::saveDraft(const Pending& p)
{
    objlib::TxnManager& m = manager(p.kindName);
    objlib::RecordPtr rec = p.draft.recordPtr();
    // With skip or replace ticked the company file tests the reference again inside the save, so
    // another run writing the same file at the same time cannot add it a second time.
    const bool skipping = m_spec.duplicates && m_env.options.chkIgnoreDups.checked;
    const bool storedRef = !rec->text(m.def().refMember).isEmpty();
    const bool inSaveTest = m_spec.duplicates && (storedRef || m_spec.sameWithoutReference)
                         && (skipping || m_env.options.chkDeleteDups.checked);
    m.setRefMustBeNew(inSaveTest, inSaveTest && byParty(), m_dups.savedIds());
    const bool rateGiven = rec->isSet(u"ExchangeRate");
    m.setRateOnFileOnly(true);
    const bool saved = m.Save(rec);
    m.setRefMustBeNew(false);
    m.setRateOnFileOnly(false);
    if (!saved && skipping && m.lastError().number == objlib::err::RefExists) {
        assignRows(p.first, p.last, kExistsStatus);
        m_env.exceptionsOccurred = true;
        m_pending.reset();
        return Saved::Exists;
    }
    if (saved)
        if (objlib::CompanyFile* cf = m_env.app.companyFile())
            if (const QString remark = unstatedRateRemark(*cf, *rec, rateGiven); !remark.isEmpty())
                noteRow(p.first, remark);
    return saved ? Saved::Yes : Saved::Refused;
}

void WriterPass::noteImported(const Pending& p, const QString& savedRemark)
{
    assignRows(p.first, p.last, kImportedStatus);
    if (!savedRemark.isEmpty()) {
        int row = p.first;
        while (row < p.last && p.aside.contains(row))
            ++row;
        noteRow(row, savedRemark);
    }
    noteReplaced(p, p.draft.record());
    // A remark is read once, into the row's status: kept on, the notes of a long run would hold
    // a second copy of every remark.
    for (int row = p.first; row <= p.last; ++row)
        if (const auto note = m_notes.find(row); note != m_notes.end()) {
            if (!p.aside.contains(row))
                m_ledger->assign(row, row, importedWith(*note));
            m_notes.erase(note);
        }
    m_uncommitted.emplace_back(p.first, p.last);
}

std::optional<WriterPass::Failure> WriterPass::afterSaved(Pending& p, Failure f)
{
    const objlib::Record& rec = p.draft.record();
    const bool replacing = p.scope != nullptr;
    // What a failure after the save takes back with a replace: the new transaction too.
    auto afterSaveFailure = [&](const LineResult& why) {
        f.runtime = why;
        f.saved = !replacing;
        return f;
    };
    if (!replacing)
        m_dups.noteSaved(rec.TxnID());
    // Only the kinds that take custom fields get them.
    if (m_env.options.CustomFields && !kindWriters(p.kind->txnKind).customFields.isEmpty()
        && (m_env.customFields.hasCustomer() || m_env.customFields.hasItem())) {
        std::vector<int> rows;
        for (int row = p.first; row <= p.last; ++row)
            if (!p.aside.contains(row))
                rows.push_back(row);
        if (const LineResult r = writeCustomFields(p.draft, m_env.fg3, rows, m_lines); !r.ok)
            return afterSaveFailure(r);
    }
    if (m_spec.afterSave)
        if (const LineResult r = m_spec.afterSave(*this, p.draft, p.first, p.last); !r.ok)
            return afterSaveFailure(r);
    if (!replacing)
        return std::nullopt;
    if (!commitScope()) {
        objlib::CompanyFile* cf = m_env.app.companyFile();
        const objlib::CallError e = cf ? cf->takeFailure(QStringLiteral("replace the %1").arg(p.kindName))
                                       : objlib::CallError{};
        m_env.app.noteFailure(e);
        const QString why = e.isSet() ? e.description : QStringLiteral("The company file refused the replace");
        return afterSaveFailure(
            LineResult::failure(writerPlace(m_spec.writerName), StepReplaceCommit, why, kLibraryRefused));
    }
    if (!commitRowScope(p))
        return afterSaveFailure(rowScopeRefused(p));
    m_dups.noteSaved(rec.TxnID());
    return std::nullopt;
}

bool WriterPass::commitRowScope(Pending& p)
{
    if (!p.rowScope)
        return true;
    const bool ok = p.rowScope->commit();
    p.rowScope.reset();
    return ok;
}

LineResult WriterPass::rowScopeRefused(const Pending& p)
{
    objlib::CompanyFile* cf = m_env.app.companyFile();
    const objlib::CallError e = cf ? cf->takeFailure(QStringLiteral("save the %1").arg(p.kindName)) : objlib::CallError{};
    m_env.app.noteFailure(e);
    const QString why = e.isSet() ? e.description : QStringLiteral("The company file refused the transaction");
    return LineResult::failure(writerPlace(m_spec.writerName), StepRowScope, why, kLibraryRefused);
}

} // namespace hvn::txn
