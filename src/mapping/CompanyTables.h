#pragma once
// Company facts the catalogue and the writers need, handed over by the session code: the
// custom-field definitions, the currencies and the units of measure.
#include <QString>
#include <vector>

namespace hvn::mapping {

struct CustomFieldDef {
    enum class Kind { Customer, Vendor, Item, Employee };
    Kind kind = Kind::Customer;
    QString name;
};

// "cfc-", "cfv-", "cfi-" or "cfe-" and the name: the field name of a custom field's column.
[[nodiscard]] QString customFieldCaption(CustomFieldDef::Kind kind, const QString& name);

// The definitions' names by kind, in the company's order.
struct CustomFieldNames {
    std::vector<QString> customer;
    std::vector<QString> vendor;
    std::vector<QString> item;
    std::vector<QString> employee;
    [[nodiscard]] bool hasCustomer() const { return !customer.empty(); }
    [[nodiscard]] bool hasVendor() const { return !vendor.empty(); }
    [[nodiscard]] bool hasItem() const { return !item.empty(); }
};
[[nodiscard]] CustomFieldNames customFieldNames(const std::vector<CustomFieldDef>& defs);

// Which column a lookup compares with.
enum class LookupColumn { Name = 0, Code = 1 };

struct CurrencyDef {
    QString name;
    QString currencyCode;    // taken when the edition has currency columns
    QString altCurrencyCode; // taken otherwise
};

// The company's currencies: name and code.
class CurrencyTable {
public:
    CurrencyTable() = default;
    CurrencyTable(const std::vector<CurrencyDef>& currencies, bool nonUSMultiCurrency);

    // The name of the first currency whose column equals the trimmed text exactly, else in any
    // letter case; "" when none does. An empty text matches nothing.
    [[nodiscard]] QString currencyName(const QString& text, LookupColumn column) const;
    [[nodiscard]] int size() const { return int(m_rows.size()); }

private:
    struct Row {
        QString name;
        QString code;
    };
    std::vector<Row> m_rows;
};

struct RelatedUnit {
    QString name;
    QString abbreviation;
};
struct UnitOfMeasureSet {
    QString baseUnitName;
    QString baseUnitAbbreviation;
    std::vector<RelatedUnit> relatedUnits;
};

// The company's units, set after set, each base unit followed by its related units.
class UomTable {
public:
    UomTable() = default;
    explicit UomTable(const std::vector<UnitOfMeasureSet>& sets);

    // The stored name of the first unit whose column, trimmed and upper-cased, equals the text
    // trimmed and upper-cased; "" when none does. An empty text matches nothing.
    [[nodiscard]] QString unitName(const QString& text, LookupColumn column) const;
    [[nodiscard]] int size() const { return int(m_rows.size()); }

private:
    struct Row {
        QString name;
        QString abbreviation;
    };
    std::vector<Row> m_rows;
};

inline const QString kLoadingUomSets = QStringLiteral("Loading Unit of Measure Sets...");

} // namespace hvn::mapping
