#pragma once

#include "libraries/library_rows.h"

#include <QAbstractTableModel>

#include <optional>

namespace velmo {

/// A copy of a table's rows. It holds no lock between its reads and shows only what it has read:
/// an edit is passed on, and appears once its row is read again.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(const TableLayout& layout);

    const TableLayout& table_layout() const { return m_layout; }

    /// Reads the rows again under the present filter and order. When it cannot, they stay and
    /// reread() throws, while refresh() only logs the failure.
    void reread();
    void refresh();
    void refresh_row(int row);

    /// Shows the rows that contain `text`, in which "%" and "_" are wildcards, or all rows.
    /// Throws when they cannot be read, as does sort_by().
    void search(const std::optional<QString>& text);
    void sort_by(int column, Qt::SortOrder order);

    RowId id(int row) const;
    std::vector<RowId> ids() const;
    /// Invalid when no such row is shown.
    QModelIndex index_of(RowId row_id, int column) const;
    QString text(int row, const QString& column_name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    /// Comes in the middle of the view's commit, so the receiver must open no dialog.
    void edited(const QModelIndex& index, const QString& text);

private:
    struct Query
    {
        std::optional<QString> search_text;
        int sort_column = 0;
        Qt::SortOrder order = Qt::AscendingOrder;
    };

    void select(const Query& query);
    QString select_clause() const;

    const TableLayout& m_layout;
    Query m_query;
    std::vector<Values> m_rows;
};

} // namespace velmo
