/*
 * Finds, queries, checks and saves the records of one list kind, the one m_def describes. A record
 * made by Add waits in m_pending until a save succeeds; a save first runs vet, which gathers the
 * errors and fills in the derived names, then writeRecord, which tests the name again and writes
 * inside one transaction. Queries fill m_result instead, and Count and Item switch to it once a
 * query has run, until Clear. Failures of the file are taken from the CompanyFile after each piece
 * of work, so a failed read is not reported as a missing record.
 */
#include "objlib/ListManager.h"
#include "objlib/AccountRules.h"
#include "objlib/ManagerHost.h"
#include "objlib/Vetting.h"
#include "objlib/CurrencyRules.h"
#include "objlib/CompanyFile.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/ListStore.h"
#include "objlib/stock/Stock.h"

namespace hvn::objlib {

namespace {
const QString NameExistsText = QStringLiteral("Name specified already exists on file");

// The longest name one level of a list holds, as the package keeps them.
struct NameLimit {
    const char16_t* kind;
    int length;
};
constexpr NameLimit kNameLimits[] = {
    {u"Customer", 41}, {u"Vendor", 41}, {u"OtherName", 41}, {u"Item", 31}, {u"Account", 31}, {u"Class", 31},
};

// Gives 0 for a kind without an entry in the table, which checkName takes as no limit.
int nameLimit(const QString& kind)
{
    for (const NameLimit& l : kNameLimits)
        if (kind == QStringView(l.kind))
            return l.length;
    return 0;
}

// Characters as a person counts them: an emoji is one, not two UTF-16 units.
qsizetype characters(const QString& s)
{
    return s.toUcs4().size();
}

// What else holds that full name in the record's name space; nothing when none or itself.
std::optional<ListRow> clashOf(Db& db, const ListKindDef& def, const Record& rec, const QString& full)
{
    // The search covers the whole name space, not just this kind, so the row found may be of
    // another kind; callers that care compare its kind. A record on file finds its own row when it
    // keeps its name, and that is no clash.
    auto clash = ListStore::findInSpace(db, def.nameSpace, foldKey(full));
    if (clash && clash->id == rec.rowId)
        return std::nullopt;
    return clash;
}

bool hasControl(const QString& s)
{
    // Looking at single UTF-16 units is enough, since no control character lies outside the 16-bit
    // range.
    for (QChar c : s)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The length limit holds per level where the list has levels, for the whole name elsewhere.
void checkName(const ListKindDef& def, const QString& name, const QString& full, ErrorList& found)
{
    if (hasControl(name))
        found.add(err::WrongType, QStringLiteral("A name in the %1 list cannot hold control characters "
                                                 "(line breaks, tabs or NUL)")
                                      .arg(def.display));
    const int limit = nameLimit(def.kind);
    if (limit == 0)
        return;
    // "Ann Baker:Kitchen" in a list with levels is measured as 9 and 7 characters, each against
    // the limit; without levels the colon is an ordinary character and the whole name is measured
    // once.
    const QStringList parts = def.levels ? full.split(QLatin1Char(':')) : QStringList{name};
    for (const QString& level : parts)
        if (characters(level) > limit) {
            found.add(err::NameTooLong,
                      QStringLiteral("The name \"%1\" is too long for the %2 list: a name holds at most %3 characters")
                          .arg(level, def.display)
                          .arg(limit));
            // One error is enough for a name, even if several of its levels are too long.
            break;
        }
}
} // namespace

void ListManager::Clear()
{
    m_pending.clear();
    m_result.clear();
    m_queried = false;
    m_errors.Clear();
    m_last = {};
}

CompanyFile* ListManager::file()
{
    return m_app.companyFile();
}

void ListManager::fail(int number, const QString& message)
{
    // The error goes to the list and to m_last together, so both tell of the same failure.
    m_errors.add(number, message);
    m_last = {number, message};
}

RecordPtr ListManager::hold(RecordPtr rec)
{
    // The manager and the caller share the one record, so what the caller sets after Add is what a
    // later Save() writes.
    m_pending.push_back(rec);
    return rec;
}

RecordPtr ListManager::Find(const QString& fullName, const QString&)
{
    m_errors.Clear();
    m_last = {};
    CompanyFile* cf = file();
    if (!cf) {
        fail(err::NoSession, QStringLiteral("No company file is open"));
        return nullptr;
    }
    (void)cf->takeFailure({});
    RecordPtr rec = ListStore::findRecord(cf->db(), m_def, foldKey(fullName));
    if (rec)
        Stock::showOnHand(cf->db(), *rec);
    // A null record can mean not found or a failed read; only the failure flag tells them apart.
    // It was emptied before the lookup, so what is set here comes from this call.
    if (cf->hasFailure()) {
        const CallError e = cf->takeFailure(QStringLiteral("find the %1 \"%2\"").arg(m_def.display, fullName));
        fail(int(e.number), e.description);
        m_app.noteFailure(e);
        return nullptr;
    }
    if (m_app.logging())
        m_app.log(QStringLiteral("Find %1 \"%2\"").arg(m_def.display, fullName),
                  rec ? QStringLiteral("found %1").arg(rec->FullName()) : QStringLiteral("not found"));
    return rec;
}

// A lighter Find: it reads only the row, without decoding a record, and adds no error. No open
// file, a failed read and an unknown name all give nullopt, so a caller that must tell them apart
// needs Find.
std::optional<ListManager::StoredName> ListManager::FindName(const QString& fullName)
{
    m_errors.Clear();
    m_last = {};
    CompanyFile* cf = file();
    if (!cf)
        return std::nullopt;
    (void)cf->takeFailure({});
    const std::optional<ListRow> row = ListStore::findInKind(cf->db(), m_def.kind, foldKey(fullName));
    if (cf->hasFailure() || !row)
        return std::nullopt;
    return StoredName{row->fullName, row->active};
}

RecordPtr ListManager::Add(const QString& name, bool isActive, const QString& parentFullName)
{
    auto rec = std::make_shared<Record>(&m_def);
    rec->set(u"Name", name);
    rec->set(u"IsActive", isActive);
    // A parent given for a list without levels is dropped here without an error.
    if (m_def.levels && !parentFullName.isEmpty())
        rec->set(u"ParentName", parentFullName);
    return hold(rec);
}

// Checks a record and gathers its errors rather than stopping at the first; they go to both the
// manager and the record, and m_last gets the first. With forSave, a record that passes also gets
// its parent's spelling, FullName and Sublevel; without it those members stay as they were. With
// take, a name already held by a record of the same kind is let through, for writeRecord to hand
// back the one on file.
bool ListManager::vet(Record& rec, bool forSave, bool take)
{
    rec.Errors().Clear();
    m_errors.Clear();
    m_last = {};
    CompanyFile* cf = file();
    if (!cf) {
        fail(err::NoSession, QStringLiteral("No company file is open"));
        rec.Errors().append(m_errors);
        return false;
    }
    (void)cf->takeFailure({});
    ErrorList found;
    Vetter vetter(cf->db(), found);
    vetter.record(rec);
    const QString name = rec.text(u"Name");
    QString parent = m_def.levels ? rec.text(u"ParentName") : QString();
    // The parent can come from ParentName or be typed into Name itself: parent "Ann Baker" with
    // name "Kitchen" and name "Ann Baker:Kitchen" alone give the same full name.
    QString full = parent.isEmpty() ? name : parent + QLatin1Char(':') + name;
    if (name.isEmpty())
        found.add(err::NameMissing, QStringLiteral("%1 needs a value for Name").arg(m_def.display));
    checkName(m_def, name, full, found);
    // A new level is named under its parent as the list spells it ("Ann Baker:Kitchen" for
    // "ann baker:Kitchen"), whatever the case typed.
    if (const qsizetype colon = full.lastIndexOf(QLatin1Char(':')); m_def.levels && colon > 0) {
        // Only the last colon splits off the new level: for "A:B:C" the parent looked up is "A:B".
        const QString typed = full.left(colon);
        const std::optional<ListRow> above = parent.isEmpty() ? vetter.parent(m_def.kind, typed)
                                                              : ListStore::findInKind(cf->db(), m_def.kind, foldKey(typed));
        if (above && above->fullName != typed) {
            full = above->fullName + full.mid(colon);
            if (!parent.isEmpty())
                parent = above->fullName;
        }
    }
    // An empty name has its own error already, so it is not looked up. A clash with another kind
    // in the name space is refused even with take, since that record could not stand in for this
    // one.
    if (const auto clash = name.isEmpty() ? std::nullopt : clashOf(cf->db(), m_def, rec, full);
        clash && !(take && clash->kind == m_def.kind))
        found.add(err::NameExists, NameExistsText);
    if (m_def.kind == u"Account")
        AccountRules::checkAccount(cf->db(), rec, full, found);
    // A limit below zero would stop every sale to the name.
    if (rec.shape().indexOf(u"CreditLimit") >= 0 && rec.money(u"CreditLimit") < core::Money())
        found.add(err::OutOfRange, QStringLiteral("The credit limit of %1 \"%2\" cannot be negative (%3)")
                                       .arg(m_def.display, full, rec.money(u"CreditLimit").toString(2)));
    // After a failed read the errors found may rest on missing data, such as a parent that could
    // not be read, so they are replaced by the failure alone.
    if (cf->hasFailure()) {
        const CallError e = cf->takeFailure(QStringLiteral("check the %1").arg(m_def.display));
        found.Clear();
        found.add(int(e.number), e.description);
        m_app.noteFailure(e);
    }
    if (!found.isEmpty()) {
        m_errors = found;
        rec.Errors() = found;
        m_last = {found.Item(1).Number, found.Item(1).Message};
        return false;
    }
    if (forSave) {
        if (!parent.isEmpty() && parent != rec.text(u"ParentName"))
            rec.put(u"ParentName", parent);
        rec.put(u"FullName", full);
        // The level is the number of colons: "Ann Baker" is 0, "Ann Baker:Kitchen" is 1.
        rec.put(u"Sublevel", qint64(m_def.levels ? full.count(QLatin1Char(':')) : 0));
    }
    return true;
}

// Writes a vetted record in one transaction. It needs an open file and the FullName that vet fills
// in, so it must run after vet with forSave. When taken is given and a record of the same kind
// already holds the name, that record is returned through it and true is the result, with nothing
// written.
bool ListManager::writeRecord(Record& rec, RecordPtr* taken)
{
    CompanyFile& cf = *file();
    Db& db = cf.db();
    // The write lock is taken before the name is tested, so no other connection can add the name
    // between this test and the insert.
    Transaction tx(db);
    const bool isNew = rec.rowId == 0;
    bool ok = tx.ok();
    // Another run may have made the name since the check: tested again under the write lock.
    const auto held = ok ? clashOf(db, m_def, rec, rec.FullName()) : std::nullopt;
    // Only a new record may give way to the one on file; renaming a stored record onto a used name
    // stays an error.
    if (held && taken && isNew && held->kind == m_def.kind) {
        // Read under the same lock, so what is handed back is what the file holds; nothing is written.
        *taken = ListStore::findRecord(db, m_def, foldKey(rec.FullName()));
        if (*taken) {
            Stock::showOnHand(db, **taken);
            return true;
        }
    }
    const bool clash = held.has_value();
    ok = ok && !clash;
    ErrorList chart;
    // The account rules are tested again for the same reason as the name: the chart may have
    // changed since vet read it.
    if (ok && m_def.kind == u"Account")
        AccountRules::checkAccount(db, rec, rec.FullName(), chart);
    ok = ok && chart.isEmpty();
    if (ok && !isNew)
        ok = ListStore::mergeStored(db, rec);
    // Each step runs only if those before it succeeded, and the commit comes last, so a failure in
    // the opening stock or the ledger step undoes the record's own write too.
    ok = ok && (isNew ? ListStore::insert(db, rec) && Stock::openItem(db, rec) : ListStore::update(db, rec));
    ok = ok && CurrencyRules::ensureLedger(db, cf.facts(), rec);
    ok = ok && tx.commit();
    if (!ok) {
        // The rollback leaves no such row on file. rowId 0 is what marks a record as new, so with
        // the id left in place the next try would go to update instead of insert.
        if (isNew) {
            rec.rowId = 0;
            rec.unset(u"ListID");
        }
        const CallError e = cf.takeFailure(QStringLiteral("save the %1").arg(m_def.display));
        // The most specific cause wins: an account rule, then a name in use, then a failure of the
        // file, and last the engine's own message.
        if (!chart.isEmpty())
            fail(chart.Item(1).Number, chart.Item(1).Message);
        else if (clash || db.lastError().contains(u"UNIQUE constraint failed"))
            fail(err::NameExists, NameExistsText);
        else if (e.isSet())
            fail(int(e.number), e.description);
        else
            fail(err::Storage, QStringLiteral("The company file refused the %1: %2").arg(m_def.display, db.lastError()));
        m_app.noteFailure(e);
        rec.Errors() = m_errors;
    }
    return ok;
}

void ListManager::finish(Record& rec, QStringView request, bool ok)
{
    if (!m_app.logging())
        return;
    m_app.log(request.toString() + u' ' + rec.describe(),
              ok ? QStringLiteral("OK %1").arg(rec.ListID()) : m_errors.messages().join(QStringLiteral("; ")));
}

bool ListManager::Save(RecordPtr& rec, int*)
{
    return save(rec, false);
}

bool ListManager::save(RecordPtr& rec, bool take)
{
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to save").arg(m_def.display));
        return false;
    }
    RecordPtr taken;
    // A record read and left as it was has nothing to write: no write transaction is opened.
    const bool ok = vet(*rec, true, take && rec->rowId == 0)
                 && (rec->unchangedSinceStored() || writeRecord(*rec, take ? &taken : nullptr));
    // The caller's pointer is switched to the record on file, and its own draft leaves the pending
    // list unwritten. The log names the draft, so it must be written before rec is replaced.
    if (ok && taken) {
        std::erase(m_pending, rec);
        if (m_app.logging())
            m_app.log(QStringLiteral("Save ") + rec->describe(),
                      QStringLiteral("OK %1 (already on file)").arg(taken->ListID()));
        rec = std::move(taken);
        return true;
    }
    finish(*rec, u"Save", ok);
    if (ok) {
        // From here a second Save without changes skips the write. A failed save does not get this
        // far, so the record stays pending and can be corrected and saved again.
        rec->markStored();
        std::erase(m_pending, rec);
    }
    return ok;
}

bool ListManager::SaveOrTake(RecordPtr& rec)
{
    return save(rec, true);
}

bool ListManager::Save()
{
    // Each successful save erases its record from m_pending, so the loop runs over a copy. Every
    // record has its own transaction: if the second of three fails, the first stays saved and the
    // last two stay pending.
    const std::vector<RecordPtr> pending = m_pending;
    for (RecordPtr rec : pending)
        if (!Save(rec))
            return false;
    return true;
}

bool ListManager::Validate(const RecordPtr& rec)
{
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to validate").arg(m_def.display));
        return false;
    }
    // forSave is false, so the record's names are left as typed, and nothing is written.
    const bool ok = vet(*rec, false);
    finish(*rec, u"Validate", ok);
    return ok;
}

bool ListManager::runQuery(const ListFilter& f, const QString& what)
{
    m_result.clear();
    // Set before anything can fail, so after a failed query Count gives 0 rather than the number
    // of pending records.
    m_queried = true;
    m_errors.Clear();
    CompanyFile* cf = file();
    if (!cf) {
        fail(err::NoSession, QStringLiteral("No company file is open"));
        return false;
    }
    (void)cf->takeFailure({});
    const std::vector<ListRow> rows = ListStore::query(cf->db(), m_def.kind, f);
    if (const CallError e = cf->takeFailure(QStringLiteral("read the %1 list").arg(m_def.display)); e.isSet()) {
        fail(int(e.number), e.description);
        m_app.noteFailure(e);
        return false;
    }
    for (const ListRow& row : rows) {
        m_result.push_back(ListStore::load(m_def, row));
        Stock::showOnHand(cf->db(), *m_result.back());
    }
    if (m_app.logging())
        m_app.log(QStringLiteral("Query %1 %2").arg(m_def.display, what), QStringLiteral("%1 found").arg(m_result.size()));
    return true;
}

bool ListManager::QueryAll(qint64 filter, const QString&)
{
    if (!runQuery({}, QStringLiteral("all")))
        return false;
    // The filter works on the loaded records, after runQuery has logged its count, so the log can
    // show more than Count does.
    std::erase_if(m_result, [&](const RecordPtr& r) { return !keep(*r, filter); });
    return true;
}

bool ListManager::QueryByType(qint64 typeCode, qint64, const QString&)
{
    ListFilter f;
    f.typeCode = typeCode;
    return runQuery(f, QStringLiteral("of type %1").arg(typeCode));
}

bool ListManager::QueryRange(const QString& from, const QString& to, qint64, const QString&, qint64 typeCode, qint64)
{
    ListFilter f;
    f.typeCode = typeCode;
    f.range = true;
    // The bounds are folded as the lookup keys are, so letter case in them makes no difference.
    f.from = foldKey(from);
    f.to = foldKey(to);
    return runQuery(f, QStringLiteral("from \"%1\" to \"%2\"").arg(from, to));
}

int ListManager::Count() const
{
    return int(m_queried ? m_result.size() : m_pending.size());
}

RecordPtr ListManager::Item(int index) const
{
    const auto& v = m_queried ? m_result : m_pending;
    // Positions start at 1, and anything outside 1 to Count gives null.
    if (index < 1 || index > int(v.size()))
        return nullptr;
    return v[std::size_t(index - 1)];
}

} // namespace hvn::objlib
