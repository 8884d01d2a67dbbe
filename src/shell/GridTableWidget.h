#pragma once
// Shows a headless grid (fg1, fg3, the missing-list report) in a table view: row 0 is the
// header, the other rows are the table's rows, with the grid's colours and bold cells.
#include "core/Grid.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

namespace hvn::shell {

class GridTableModel final : public QAbstractTableModel {
public:
    using Source = std::function<const core::Grid&()>;
    GridTableModel(Source source, QObject* parent) : QAbstractTableModel(parent), m_source(std::move(source)) {}
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Source m_source;
};

// A read-only table view over a grid.
class GridTableWidget final : public QTableView {
public:
    GridTableWidget(GridTableModel::Source source, QWidget* parent = nullptr);
    void reload();

private:
    GridTableModel* m_model;
};

} // namespace hvn::shell
