#pragma once

#include "core/database.h"
#include "ui/window_context.h"

#include <QAbstractTableModel>

class QTableView;

namespace velmo {

/// A read-only copy of table `shadow`. It is read whole, so it never holds a lock on the database.
class ExampleTableModel : public QAbstractTableModel
{
public:
    /// Reads the table again; after a failure the model is as it was.
    void select();

    /// The list for pasting into a spreadsheet: one line of tab-separated fields for each row.
    QString tab_separated() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<Values> m_rows;
};

/// The goods list on the main tab.
class MainList
{
public:
    explicit MainList(WindowContext& window);

    void main_fetchall() { m_model.select(); }

    void copy_main_tableview() const;

    /// Fits the widths of the columns to the rows shown.
    void fit_columns();

    /// Shows the columns that the list in `main` uses, hides the others and fits their widths. It
    /// reports its own failure.
    void set_view_col();

private:
    void hide_unused_columns();

    WindowContext& m_window;
    QTableView& m_view;
    ExampleTableModel m_model;
};

} // namespace velmo
