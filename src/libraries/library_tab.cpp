#include "libraries/library_tab.h"

#include "core/error.h"
#include "core/files.h"
#include "libraries/library_workbooks.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace velmo {

namespace {

constexpr auto list_filter = "Text Files (*.txt *.xml)";

} // namespace

void show_table(QTableView& view, TableModel& model)
{
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    int index = 0;
    for (const TableColumn& column : model.table_layout().columns) {
        const QString widest = QString(column.widest) + '0'; // one more for the cell's margins
        view.setColumnWidth(index,
                            std::max(column.width, view.fontMetrics().horizontalAdvance(widest)));
        view.setColumnHidden(index++, column.is_hidden);
    }
}

LibraryTab::LibraryTab(WindowContext& window, QTableView& view, const Library& library)
    : m_window(window)
    , m_view(view)
    , m_library(library)
    , m_model(library.table)
{
    show_table(view, m_model);
    view.setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(&m_model, &TableModel::edited, this, &LibraryTab::change_item);
    connect(view.horizontalHeader(), &QHeaderView::sectionClicked, this, &LibraryTab::sort_by);
}

void LibraryTab::add_row()
{
    guard(m_window.widget(), "", [this] {
        Database database;
        const RowId id = add_unnamed_row(database, m_library);
        show_new_row(id);
        open_editor({id, Library::name_column});
    });
}

void LibraryTab::delete_row()
{
    guard(m_window.widget(), "", [this] {
        const QModelIndexList rows = m_view.selectionModel()->selectedRows();
        if (rows.isEmpty())
            throw Refusal("未选中任何行。");
        std::vector<RowId> ids(rows.size());
        std::transform(rows.begin(), rows.end(), ids.begin(),
                       [this](const QModelIndex& index) { return m_model.id(index.row()); });
        const int top_row = std::min_element(rows.begin(), rows.end())->row();
        const QString first_name = m_model.text(top_row, m_library.name_field());
        const QString question =
            m_library.delete_question.arg(first_name, QString::number(ids.size()));
        if (!confirm_deletion(m_window.widget(), question))
            return;

        Database database;
        delete_rows(database, m_library, ids);
        m_model.refresh();
        tell("删除已完成。");
    });
}

bool LibraryTab::delete_all()
{
    if (!confirm_deletion(m_window.widget()))
        return false;
    return guard(m_window.widget(), "", [this] {
        Database().clear_table(m_library.table.name);
        m_model.refresh();
    });
}

void LibraryTab::search()
{
    guard(m_window.widget(), "", [this] {
        m_model.search(ask_text(m_window.widget(), m_library.search_title, m_library.search_label));
    });
}

void LibraryTab::import_list(const ListFormats& formats)
{
    guard(m_window.widget(), "", [&] {
        const QString path = ask_file_to_open(m_window.widget(), formats.dialog_title,
                                              QDir::currentPath(), list_filter);
        if (!QFileInfo::exists(path))
            return;
        const QString extension = exact_extension(path);
        if (extension != ".txt" && extension != ".xml")
            throw Refusal(formats.wrong_extension_message);
        const ImportResult result =
            extension == ".txt" ? formats.read_text(path) : formats.read_xml(path);
        if (result.is_success)
            m_model.refresh();
        tell(result.message);
    });
}

QString LibraryTab::ask_workbook_to_import(const QString& title)
{
    return ask_file_to_open(m_window.widget(), title, QDir::currentPath(), workbook_filter);
}

void LibraryTab::export_workbook()
{
    const QString path =
        ask_file_to_save(m_window.widget(), "请选择存储位置", QDir::currentPath(), workbook_filter);
    if (path.isEmpty())
        return;
    export_library(m_library, path);
    tell("导出Excel成功。");
}

void LibraryTab::show_new_row(RowId id)
{
    m_model.refresh();
    if (!m_model.index_of(id, Library::name_column).isValid())
        m_model.search(std::nullopt);
    m_view.scrollTo(m_model.index_of(id, Library::name_column));
}

std::optional<int> LibraryTab::current_row() const
{
    const QModelIndex current = m_view.currentIndex();
    return current.isValid() ? std::optional(current.row()) : std::nullopt;
}

std::optional<LibraryTab::Cell> LibraryTab::current_cell() const
{
    const QModelIndex current = m_view.currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return Cell{m_model.id(current.row()), current.column()};
}

void LibraryTab::tell(const QString& info)
{
    msgbox(m_window.widget(), info);
}

void LibraryTab::change_item(const QModelIndex& index, const QString& text)
{
    const RowId id = m_model.id(index.row());
    const int column = index.column();
    // A box must wait until the view has finished its commit.
    try {
        Database database;
        const QString complaint =
            edit_field(database, m_library, id, m_library.table.columns[column].name, text);
        m_model.refresh_row(index.row());
        if (complaint.isEmpty())
            return;
        QTimer::singleShot(0, this, [this, complaint, id, column] {
            tell(complaint);
            open_editor({id, column});
        });
    } catch (const std::exception& failure) {
        const QString message = QString("changeItem error:%1\n").arg(shown_text(failure));
        QTimer::singleShot(0, this, [this, message] { tell(message); });
    }
}

void LibraryTab::sort_by(int column)
{
    guard(m_window.widget(), "", [&] {
        m_model.sort_by(column, m_next_order);
        m_next_order =
            m_next_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    });
}

void LibraryTab::open_editor(const Cell& cell)
{
    const QModelIndex index = m_model.index_of(cell.id, cell.column);
    if (!index.isValid())
        return;
    m_view.setCurrentIndex(index);
    m_view.scrollTo(index);
    m_view.edit(index);
}

} // namespace velmo
