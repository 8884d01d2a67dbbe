/*
 * Builds a source grid of file rows, a mapping grid with one row per target field, and a lookup
 * source that answers from preset tables. makeFg1 has to run first, because makeFg2 reads the
 * source grid's header to fill its drop-down of column names. The fake lookups note each table
 * load in call order, so a test can tell which were asked for.
 */
#pragma once
// Small fg1/fg2 fixtures for the merge and validation tests.
#include "core/Grid.h"
#include "mapped/Lookups.h"

#include <QStringList>
#include <map>
#include <vector>

namespace hvn::mapped::test {

// fg1: row 0 "Record #" and the names, then the rows; column keys as the loaders set them.
inline core::Grid makeFg1(const QStringList& names, const std::vector<QStringList>& rows)
{
    core::Grid g(1, int(names.size()) + 1);
    g.setText(0, 0, QStringLiteral("Record #"));
    g.setColKey(0, QStringLiteral("Record #"));
    for (int c = 0; c < names.size(); ++c) {
        g.setText(0, c + 1, names[c]);
        g.setColKey(c + 1, names[c].trimmed());
    }
    // Each row is led by its number counted from 1, so the value at index c of a row lands in grid
    // column c + 1, under its name.
    for (size_t r = 0; r < rows.size(); ++r)
        g.addRow(QStringList{QString::number(r + 1)} + rows[r]);
    return g;
}

struct Binding {
    QString column; // bound fg1 column name
    QString value;  // fixed value or "=formula"
    QString code;   // length code
};

// fg2 for a raw field list; bindings by position; the source drop-down from fg1's names.
inline core::Grid makeFg2(const QStringList& fieldList, const std::vector<Binding>& bindings, const core::Grid& fg1)
{
    core::Grid g(1, 4);
    for (int i = 0; i < fieldList.size(); ++i) {
        QString shown = fieldList[i];
        // Only the two marker characters go: "Memo^ (line) *" is shown as "Memo (line) ", with the
        // text after the hat and the last blank kept.
        shown.remove(QLatin1Char('*')).remove(QLatin1Char('^'));
        // Fields beyond the end of the bindings get an empty one, so a short list leaves the
        // remaining fields unmapped.
        const Binding b = i < int(bindings.size()) ? bindings[i] : Binding{};
        g.addRow({shown, b.column, b.value, b.code});
    }
    QStringList entries{QStringLiteral(" ")};
    for (int c = 1; c < fg1.cols(); ++c)
        entries.append(fg1.text(0, c).trimmed());
    g.setColComboList(1, entries);
    return g;
}

class FakeLookups final : public LookupSource {
public:
    // Unset until a test fills them: the load then hands back no value at all, which is not the
    // same as an empty table.
    std::optional<XRefTable> items, accounts, employees, customers, vendors;
    bool accountNumbers = false;
    bool taxItems = true;
    std::optional<XRefTable> taxItemsApart;
    std::vector<QString> loaded;

    std::optional<XRefTable> loadItems(const QString&, bool) override
    {
        loaded.push_back(QStringLiteral("items"));
        return items;
    }
    std::optional<XRefTable> loadAccounts(bool) override
    {
        loaded.push_back(QStringLiteral("accounts"));
        return accounts;
    }
    std::optional<XRefTable> loadEmployees() override
    {
        loaded.push_back(QStringLiteral("employees"));
        return employees;
    }
    std::optional<XRefTable> loadCustomers(bool) override
    {
        loaded.push_back(QStringLiteral("customers"));
        return customers;
    }
    std::optional<XRefTable> loadVendors(bool) override
    {
        loaded.push_back(QStringLiteral("vendors"));
        return vendors;
    }
    bool useAccountNumbers() override { return accountNumbers; }
    bool listsTaxItems() override { return taxItems; }
    std::optional<XRefTable> loadTaxItems(bool) override
    {
        loaded.push_back(QStringLiteral("tax items"));
        return taxItemsApart;
    }
};

} // namespace hvn::mapped::test
