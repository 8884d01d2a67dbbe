#include "objlib/CompanyFile.h"
#include "app/CompanyFacts.h"
#include "objlib/CompanyForm.h"
#include "objlib/CurrencyRules.h"
#include "objlib/ExchangeDifference.h"
#include "objlib/stock/StockRebuild.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/LockWait.h"
#include "objlib/records/NameKey.h"
#include "objlib/Seeds.h"
#include "objlib/stock/Stock.h"
#include "objlib/store/TxnSchema.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdio>
#include <optional>

namespace hvn::objlib {

namespace {

// Files of the first form lack the stored balance of their transactions, those of the second the
// stock of their inventory items, those of the third keep stock moves by the item's name as typed
// and in the order saved, those of the fourth lines without the tax rates they were taxed at (a
// purchase that includes tax then went into stock less the tax of the line's own code alone),
// those of the fifth put a purchase in another currency into stock at its foreign amount and keep
// no line's stock value with what it was worked from, and most of their payments in another
// currency cleared no home amount of what they paid and booked no exchange difference, those of
// the sixth statement charges without their reference folded:
// they are brought up to date when opened, and then carry the new tag, which a program of an
// earlier form refuses.
// From this form on an adjustment marks the value it was given apart from one worked out.
constexpr int ValuesMarkedForm = 4;
// From this form on a taxed line keeps the rates it was taxed at.
constexpr int RatesKeptForm = 5;
// From this form on a payment in another currency keeps what each application cleared at home.
constexpr int HomeClearedForm = 6;

const char* const Schema = R"(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE list_record (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  name_space TEXT NOT NULL,
  full_name TEXT NOT NULL,
  fold_key TEXT NOT NULL,
  is_active INTEGER NOT NULL,
  type_code INTEGER NOT NULL DEFAULT 0,
  data TEXT NOT NULL);
CREATE UNIQUE INDEX list_name ON list_record (name_space, fold_key);
CREATE INDEX list_kind ON list_record (kind, fold_key);
CREATE TABLE txn (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  ref_number TEXT NOT NULL,
  entity TEXT NOT NULL,
  txn_date TEXT NOT NULL,
  data TEXT NOT NULL);
CREATE INDEX txn_ref ON txn (kind, ref_number);
CREATE TABLE txn_line (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  txn INTEGER NOT NULL REFERENCES txn (id) ON DELETE CASCADE,
  list TEXT NOT NULL,
  seq INTEGER NOT NULL,
  data TEXT NOT NULL);
CREATE INDEX txn_line_txn ON txn_line (txn, list, seq);
CREATE TABLE custom_field_def (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner INTEGER NOT NULL,
  name TEXT NOT NULL,
  UNIQUE (owner, name));
)";

struct SeedAccount {
    const char16_t* name;
    int type;
    const char16_t* number;
};

// The chart of accounts of a new company.
const SeedAccount Seed[] = {
    {u"Checking", 3, u"1000"},           {u"Accounts Receivable", 2, u"1200"},
    {u"Undeposited Funds", 12, u"1499"}, {u"Inventory Asset", 12, u"1120"},
    {u"Accounts Payable", 1, u"2000"},   {u"Payroll Liabilities", 13, u"2100"},
    {u"Sales Tax Payable", 13, u"2200"}, {u"Opening Balance Equity", 6, u"3000"},
    {u"Retained Earnings", 6, u"3900"},  {u"Sales", 9, u"4000"},
    {u"Cost of Goods Sold", 4, u"5000"}, {u"Payroll Expenses", 7, u"6560"},
};

struct SeedCurrency {
    const char16_t* name;
    const char16_t* code;
};

const SeedCurrency Currencies[] = {
    {u"US Dollar", u"USD"},
    {u"Canadian Dollar", u"CAD"},
    {u"British Pound Sterling", u"GBP"},
    {u"Australian Dollar", u"AUD"},
    {u"Euro", u"EUR"},
};

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

bool seedLists(Db& db, const CompanyFileFacts& facts)
{
    const ListKindDef* account = listKind(u"Account");
    for (const auto& a : Seed) {
        Record r(account);
        r.put(u"Name", QString::fromUtf16(a.name));
        r.put(u"FullName", QString::fromUtf16(a.name));
        r.put(u"AccountType", a.type);
        r.put(u"Sublevel", 0);
        if (facts.prefs.UseAccountNumbers)
            r.put(u"AccountNumber", QString::fromUtf16(a.number));
        if (facts.prefs.MultiCurrencyOn && (a.type == 2 || a.type == 1 || a.type == 3))
            r.put(u"CurrencyName", CurrencyRules::homeCurrency(facts.Country));
        if (!ListStore::insert(db, r))
            return false;
    }
    if (!seedTaxCodes(db, facts) || (facts.prefs.UnitOfMeasureOn && !seedUnitSets(db)))
        return false;
    if (!facts.prefs.MultiCurrencyOn)
        return true;
    const ListKindDef* currency = listKind(u"Currency");
    for (const auto& c : Currencies) {
        Record r(currency);
        r.put(u"Name", QString::fromUtf16(c.name));
        r.put(u"FullName", QString::fromUtf16(c.name));
        r.put(u"CurrencyCode", QString::fromUtf16(c.code));
        r.put(u"AltCurrencyCode", QString::fromUtf16(c.code));
        r.put(u"Sublevel", 0);
        if (!ListStore::insert(db, r))
            return false;
    }
    return true;
}

// A file beside the company file, locked while a program brings the company file up to date, so
// that a run meeting the file's write lock knows whether its holder is at that work (which writes
// nothing for a long time) or only holds the lock. Removed when the work is done; one left by a
// run that was killed is locked by nobody.
class UpdateMark {
public:
    explicit UpdateMark(const QString& path) : m_path(QFile::encodeName(path + QStringLiteral("-updating")).toStdString())
    {
        // Read access is enough to lock it, so a user who may not write the mark still sees it.
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            m_otherAtWork = errno == EWOULDBLOCK;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~UpdateMark()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    UpdateMark(const UpdateMark&) = delete;
    UpdateMark& operator=(const UpdateMark&) = delete;
    [[nodiscard]] bool otherAtWork() const { return m_otherAtWork; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_otherAtWork = false;
};

} // namespace

QString CompanyFileFacts::qbxmlVersion() const
{
    return app::CompanyFacts::usCountry(Country) ? VersionNumber : Country + VersionNumber;
}

bool CompanyFile::create(const QString& path, const CompanyFileFacts& facts, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 already exists; a company file is never overwritten").arg(path);
        return false;
    }
    Db db;
    bool ok = db.open(path, true) && db.exec(Schema) && TxnStore::addBalanceColumn(db) && TxnStore::addRefFoldColumn(db)
           && TxnStore::keepPartyIndexes(db) && Stock::addTables(db);
    if (ok) {
        Transaction tx(db);
        const std::pair<QString, QString> meta[] = {
            {QStringLiteral("format"), formTag(ThisForm)},
            {QStringLiteral("CompanyName"), facts.CompanyName},
            {QStringLiteral("Country"), facts.Country},
            {QStringLiteral("VersionNumber"), facts.VersionNumber},
            {QStringLiteral("QBVersion"), facts.QBVersion},
            {QStringLiteral("MultiCurrencyOn"), flagText(facts.prefs.MultiCurrencyOn)},
            {QStringLiteral("InventorySitesOn"), flagText(facts.prefs.InventorySitesOn)},
            {QStringLiteral("AdvancedInventoryOn"), flagText(facts.prefs.AdvancedInventoryOn)},
            {QStringLiteral("UnitOfMeasureOn"), flagText(facts.prefs.UnitOfMeasureOn)},
            {QStringLiteral("SerialLotOnSales"), flagText(facts.prefs.SerialLotOnSales)},
            {QStringLiteral("SerialLotOnPurchases"), flagText(facts.prefs.SerialLotOnPurchases)},
            {QStringLiteral("SerialOrLotTracking"), facts.prefs.SerialOrLotTracking},
            {QStringLiteral("UseAccountNumbers"), flagText(facts.prefs.UseAccountNumbers)},
            {QStringLiteral("CreditCardInfoAllowed"), flagText(facts.prefs.CreditCardInfoAllowed)},
        };
        for (const auto& [k, v] : meta) {
            StmtUse s = db.prepare("INSERT INTO meta (key, value) VALUES (?1, ?2)");
            ok = ok && s && s->bind(1, k).bind(2, v).run();
        }
        ok = ok && seedLists(db, facts) && tx.commit();
    }
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, db.lastError());
    return ok;
}

bool CompanyFile::open(const QString& path, CallError* error)
{
    return openAs(path, false, error);
}

bool CompanyFile::openToRead(const QString& path, CallError* error)
{
    return openAs(path, true, error);
}

bool CompanyFile::openAs(const QString& path, bool toRead, CallError* error)
{
    close();
    (void)m_db.takeFailure();
    const auto refuse = [&](const CallError& e) {
        if (error)
            *error = e;
        m_db.close();
        return false;
    };
    if (!QFileInfo(path).isFile())
        return refuse({0x80040408, QStringLiteral("The company file %1 could not be found").arg(path)});
    const QString opening = QStringLiteral("open the company file %1").arg(path);
    // What the file is, read before anything may write to it: only a company file of a form this
    // build writes or brings up to date is opened for writing.
    const FileForm form = readFileForm(path, m_db);
    if (form.kind == FileKind::Unreadable) {
        const CallError e = takeFailure(opening);
        return refuse(e.isSet() ? e : CallError{err::ReadFailed, QStringLiteral("Cannot %1: %2").arg(opening, form.reason)});
    }
    if (const CallError no = refusalOf(form, path); no.isSet())
        return refuse(no);
    const CallError earlier{err::ReadFailed, QStringLiteral("The company file %1 is of an earlier form and needs to be "
                                                            "brought up to date first (companyfile open does it)")
                                                 .arg(path)};
    if (toRead && form.kind == FileKind::EarlierForm)
        return refuse(earlier);
    // Writes need the file and, for the write-ahead log, its folder: said plainly at open rather
    // than as a failure of every row.
    const QFileInfo info(path);
    if (!toRead && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
        return refuse(
            {0x80040418, info.isWritable()
                             ? QStringLiteral("The company file %1 cannot be written: its folder is read-only").arg(path)
                             : QStringLiteral("The company file %1 is read-only").arg(path)});
    // Another program may have put a file of another kind or form in its place since it was read:
    // it is told for what it is now.
    const auto refuseAsItIsNow = [&](const QString& doing) {
        CallError e = takeFailure(doing);
        if (!e.isSet()) {
            m_db.close();
            e = refusalOf(readFileForm(path, m_db), path);
        }
        return refuse(e.isSet() ? e : refusalOf({FileKind::OtherProgram, {}, {}}, path));
    };
    if (!(toRead ? m_db.openToCheck(path) : m_db.open(path, false)) || !loadFacts())
        return refuseAsItIsNow(opening);
    if (formOfTag(meta(QStringLiteral("format"))) != ThisForm) {
        if (toRead)
            return refuse(earlier);
        if (!bringUpToDate(path))
            return refuseAsItIsNow(QStringLiteral("bring the company file %1 up to date").arg(path));
    }
    // A file that cannot take them now (another program holds it) still reads through its own.
    if (!toRead)
        (void)TxnStore::keepPartyIndexes(m_db);
    m_path = path;
    return true;
}

void CompanyFile::close()
{
    m_db.close();
    m_path.clear();
}

CallError CompanyFile::takeFailure(const QString& doing)
{
    switch (m_db.takeFailure()) {
    case DbFailure::None: return {};
    case DbFailure::Busy:
        return {err::FileInUse, QStringLiteral("Cannot %1: the company file is in use by another program").arg(doing)};
    case DbFailure::Full:
        return {err::DiskFull, QStringLiteral("Cannot %1: the disk holding the company file is full").arg(doing)};
    case DbFailure::ReadOnly:
        return {err::ReadOnlyFile, QStringLiteral("Cannot %1: the company file is read-only").arg(doing)};
    case DbFailure::CannotOpen:
        return {err::ReadFailed, QStringLiteral("Cannot %1: the engine cannot open the company file or the log it "
                                                "keeps beside it (%2)")
                                     .arg(doing, m_db.lastError())};
    case DbFailure::Other: break;
    }
    return {err::ReadFailed, QStringLiteral("Cannot %1: %2").arg(doing, m_db.lastError())};
}

QHash<QString, QString>& CompanyFile::metaValues() const
{
    // What another program committed, or a rollback took back, is read again; inside a write's
    // transaction the file's version is read once under its lock, so a value kept decides
    // nothing the file no longer says.
    if (const quint64 epoch = m_db.outsideChanges(); epoch != m_metaEpoch) {
        m_metaValues.clear();
        m_metaEpoch = epoch;
    }
    return m_metaValues;
}

QString CompanyFile::meta(const QString& key) const
{
    QHash<QString, QString>& kept = metaValues();
    if (const auto it = kept.constFind(key); it != kept.cend())
        return *it;
    StmtUse s = m_db.prepare("SELECT value FROM meta WHERE key = ?1");
    if (!s)
        return {};
    s->bind(1, key);
    const bool found = s->step();
    const QString v = found ? s->text(0) : QString();
    if (found)
        kept.insert(key, v);
    return v;
}

bool CompanyFile::setMeta(const QString& key, const QString& value)
{
    QHash<QString, QString>& kept = metaValues();
    kept.remove(key);
    StmtUse s = m_db.prepare("INSERT INTO meta (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!s)
        return false;
    const bool ok = s->bind(1, key).bind(2, value).run();
    if (ok)
        metaValues().insert(key, value);
    return ok;
}

bool CompanyFile::bringUpToDate(const QString& path)
{
    // One write transaction, the tag looked at again under its lock and written inside it: a run
    // killed half-way leaves the file as it was, and of two runs opening it one does the work and
    // the other finds it done. The work writes little until it commits, so a run that meets it
    // waits however long the file stays still, and says so; a lock held by a program that is not
    // at that work is waited for as any other.
    const UpdateMark mark(path);
    std::optional<Transaction> began;
    if (mark.otherAtWork()) {
        const PatientWait patient([path] {
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("The company file %1 is being brought up to date by another "
                                        "program: waiting for it")
                             .arg(path)
                             .toUtf8()
                             .constData());
        });
        began.emplace(m_db);
    } else {
        began.emplace(m_db);
    }
    Transaction& tx = *began;
    if (!tx.ok())
        return false;
    QString format;
    if (StmtUse s = m_db.prepare("SELECT value FROM meta WHERE key = 'format'")) {
        if (s->step())
            format = s->text(0);
    }
    const int form = formOfTag(format);
    // A later program may have taken the file to its own form meanwhile: never written back.
    if (form < 1 || form > ThisForm)
        return false;
    const bool current = form == ThisForm;
    const bool valuesMarked = form >= ValuesMarkedForm;
    const bool ratesKept = form >= RatesKeptForm;
    const bool homeCleared = form >= HomeClearedForm || !m_facts.prefs.MultiCurrencyOn;
    // The stock of a file of the sixth form is this build's.
    const bool stockCurrent = form >= HomeClearedForm;
    metaValues().remove(QStringLiteral("format"));
    // The payments settle against the home totals of what they pay, given first.
    QStringList untold;
    const bool done = (current
                       || (TxnStore::addBalanceColumn(m_db) && TxnStore::addRefFoldColumn(m_db)
                           && (homeCleared || CurrencyRules::settleOlderTransactions(m_db, m_facts, &untold))
                           && (stockCurrent || Stock::rebuild(m_db, m_facts.Country, valuesMarked, ratesKept))
                           && (homeCleared
                               || CurrencyRules::settleOlderPayments(m_db, CurrencyRules::homeCurrency(m_facts.Country)))
                           && setMeta(QStringLiteral("format"), formTag(ThisForm))))
                   && m_db.failure() == DbFailure::None && tx.commit();
    // Never guessed: said now, and by the books check until the bookkeeper mends them.
    if (!done)
        return false;
    for (const QString& t : std::as_const(untold))
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("The company file %1 is brought up to date but for %2; it is left as it was")
                         .arg(path, t)
                         .toUtf8()
                         .constData());
    return true;
}

bool CompanyFile::loadFacts()
{
    if (const int form = formOfTag(meta(QStringLiteral("format"))); form < 1 || form > ThisForm)
        return false;
    auto flag = [this](const char* k) { return meta(QString::fromLatin1(k)) == u"1"; };
    m_facts.CompanyName = meta(QStringLiteral("CompanyName"));
    m_facts.Country = meta(QStringLiteral("Country"));
    m_facts.VersionNumber = meta(QStringLiteral("VersionNumber"));
    m_facts.QBVersion = meta(QStringLiteral("QBVersion"));
    Preferences& p = m_facts.prefs;
    p.MultiCurrencyOn = flag("MultiCurrencyOn");
    p.InventorySitesOn = flag("InventorySitesOn");
    p.AdvancedInventoryOn = flag("AdvancedInventoryOn");
    p.UnitOfMeasureOn = flag("UnitOfMeasureOn");
    p.SerialLotOnSales = flag("SerialLotOnSales");
    p.SerialLotOnPurchases = flag("SerialLotOnPurchases");
    p.SerialOrLotTracking = meta(QStringLiteral("SerialOrLotTracking"));
    p.UseAccountNumbers = flag("UseAccountNumbers");
    p.CreditCardInfoAllowed = flag("CreditCardInfoAllowed");
    return true;
}


} // namespace hvn::objlib
