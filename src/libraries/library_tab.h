#pragma once

#include "libraries/exported_lists.h"
#include "libraries/table_model.h"
#include "ui/window_context.h"

class QTableView;

namespace velmo {

/// Gives `view` the model, with its columns and selection by rows. The table is read by the caller,
/// which decides what a failure costs.
void show_table(QTableView& view, TableModel& model);

/// The editable table of a library, and the commands that products and customers have in common.
///
/// A worker's report can reload the table under any dialog, so rows are held by their ids.
class LibraryTab : public QObject
{
public:
    /// These three run in a guard.
    void add_row();
    void delete_row();
    void search();

protected:
    struct ListFormats
    {
        QString dialog_title;
        QString wrong_extension_message;
        ImportResult (*read_text)(const QString& path);
        ImportResult (*read_xml)(const QString& path);
    };

    LibraryTab(WindowContext& window, QTableView& view, const Library& library);

    /// Runs in a guard; tells whether the library was emptied.
    bool delete_all();

    /// Asks for a list that an issuing program has exported, and imports it. Runs in a guard.
    void import_list(const ListFormats& formats);

    /// Empty when the user cancels.
    QString ask_workbook_to_import(const QString& title);
    void export_workbook();

    /// Reads the table again and brings the row into sight, ending a search that would hide it.
    void show_new_row(RowId id);

    /// A cell of the view, held by its row's id: a reload loses the view's current cell.
    struct Cell
    {
        RowId id;
        int column;
    };

    /// The row of the view's current cell.
    std::optional<int> current_row() const;
    std::optional<Cell> current_cell() const;

    /// Makes the cell current and opens its editor, where the view still shows it.
    void open_editor(const Cell& cell);

    void tell(const QString& info);

    WindowContext& window() { return m_window; }
    TableModel& model() { return m_model; }

private:
    void change_item(const QModelIndex& index, const QString& text);
    void sort_by(int column);

    WindowContext& m_window;
    QTableView& m_view;
    const Library& m_library;
    TableModel m_model;
    Qt::SortOrder m_next_order = Qt::AscendingOrder; ///< alternates, whichever column is clicked
};

} // namespace velmo
