#pragma once
// Cross-reference lookups of the merge: names a mapped cell gives are replaced by the company
// file's own names (found by name or by a cross-reference key), and names the company file
// lacks are emptied and reported in the transaction log as the missing-lists report.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace hvn::settings {
struct Options;
}
namespace hvn::core {
class TxnLog;
}

namespace hvn::mapped {

// One record of a cross-reference table: its name (full name where the list has levels) and
// the keys it can be found by, in the order the loaders give them.
struct XRefRow {
    QString name;
    QStringList keys; // item: custom-field value; account: description, number; others: account number
};
using XRefTable = std::vector<XRefRow>;

// What the merge needs of the company-file session: the lists, read once per merge. A loader
// that fails has reported the failure itself and answers no value. `split` asks for the list in
// alphabetical name ranges (the SMALL_QUERY switch).
class LookupSource {
public:
    virtual ~LookupSource() = default;
    virtual std::optional<XRefTable> loadItems(const QString& customField, bool split) = 0;
    virtual std::optional<XRefTable> loadAccounts(bool split) = 0;
    virtual std::optional<XRefTable> loadEmployees() = 0;
    virtual std::optional<XRefTable> loadCustomers(bool split) = 0;
    virtual std::optional<XRefTable> loadVendors(bool split) = 0;
    // IPreferences.UseAccountNumbers, asked at each account lookup.
    virtual bool useAccountNumbers() = 0;
    // Whether the item table holds the sales-tax items and groups, as a US file's does.
    virtual bool listsTaxItems() { return true; }
    // The sales-tax items and groups of a file whose item table leaves them out.
    virtual std::optional<XRefTable> loadTaxItems(bool /*split*/) { return std::nullopt; }
};

class CrossReference {
public:
    using Status = std::function<void(const QString&)>;
    CrossReference(settings::Options& options, LookupSource* source, core::TxnLog& log);

    void setStatusSink(Status s) { m_status = std::move(s); }
    // Loads the tables the options ask for, for this import type. A failed load clears the
    // cross-reference setting that asked for it.
    void loadTables(const QString& importType, bool split);
    // The value to go on with for a non-empty cell of the field `key`; a miss gives "", writes
    // one missing-list line and puts its details in `missed`. `newNamesOnly`: only the lookups
    // of the kinds whose "Do not add new ..." box is ticked (a fixed value of the map).
    [[nodiscard]] QString lookup(const QString& key, const QString& value, QString* missed = nullptr,
                                 bool newNamesOnly = false);
    // Whether a lookup applies to the field `key` with the tables as loaded: lookup gives the
    // cells of any other field back as they are.
    [[nodiscard]] bool looksUp(const QString& key) const;
    // Whether a "Do not add new ..." box guards the field `key`: a fixed value of the map names a
    // record as a file's cell does, and must be on file too.
    [[nodiscard]] bool guardsNewNames(const QString& key) const;
    [[nodiscard]] bool exceptionsOccurred() const { return m_exceptions; }

private:
    enum class Kind { Item, Account, Employee, Customer, Vendor };
    struct Table {
        XRefTable rows;
        bool loaded = false;
        // First row of each name's fold (foldKey), per column; built on first use.
        mutable std::map<int, QHash<QString, int>> first;
    };
    void status(const QString& text) const;
    // Searches column 0 (name) or key column k; the record's name or key on a match.
    [[nodiscard]] static std::optional<const XRefRow*> find(const Table& t, const QString& value, int column);
    [[nodiscard]] QString miss(Kind kind, const QString& value);
    QString m_lastMiss; // the details of the last miss
    [[nodiscard]] bool lookupApplies(Kind kind, const QString& key) const;
    [[nodiscard]] bool noAddTicked(Kind kind) const;
    [[nodiscard]] QString lookupOne(Kind kind, const QString& key, const QString& value);

    settings::Options& m_options;
    LookupSource* m_source;
    core::TxnLog& m_log;
    Status m_status;
    QString m_type;
    bool m_listType = false;
    bool m_useCust = false;
    bool m_useVend = false;
    bool m_taxItems = false;
    bool m_exceptions = false;
    Table m_items, m_accounts, m_employees, m_customers, m_vendors;
    Table m_taxItemsApart; // where the item table leaves them out
};

} // namespace hvn::mapped
