#include "libraries/table_model.h"

#include "core/error.h"

#include <QLoggingCategory>

namespace velmo {

namespace {

Q_LOGGING_CATEGORY(log, "velmo.libraries", QtWarningMsg)

} // namespace

TableModel::TableModel(const TableLayout& layout)
    : m_layout(layout)
{
}

void TableModel::reread()
{
    select(m_query);
}

void TableModel::refresh()
{
    try {
        reread();
    } catch (const Error& error) {
        qCWarning(log) << m_layout.name << error.text();
    }
}

void TableModel::refresh_row(int row)
{
    std::vector<Values> found = Database().rows(select_clause() + " WHERE id = ?", {id(row)});
    if (found.empty())
        return;
    m_rows[row] = std::move(found.front());
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TableModel::search(const std::optional<QString>& text)
{
    select({text, m_query.sort_column, m_query.order});
}

void TableModel::sort_by(int column, Qt::SortOrder order)
{
    select({m_query.search_text, column, order});
}

void TableModel::select(const Query& query)
{
    QString sql = select_clause();
    Values parameters;
    if (query.search_text) {
        sql += " WHERE " + m_layout.searched.join(" LIKE ?1 OR ") + " LIKE ?1";
        parameters = {'%' + *query.search_text + '%'};
    }
    sql += QString(" ORDER BY %1 %2, id")
               .arg(m_layout.columns[query.sort_column].name,
                    query.order == Qt::AscendingOrder ? "ASC" : "DESC");
    std::vector<Values> rows = Database().rows(sql, parameters);

    beginResetModel();
    m_query = query;
    m_rows = std::move(rows);
    endResetModel();
}

QString TableModel::select_clause() const
{
    QStringList names;
    for (const TableColumn& column : m_layout.columns)
        names << column.name;
    return "SELECT " + names.join(',') + " FROM " + m_layout.name;
}

RowId TableModel::id(int row) const
{
    return std::get<qint64>(m_rows[row].front());
}

std::vector<RowId> TableModel::ids() const
{
    std::vector<RowId> all(m_rows.size());
    for (int row = 0; row < rowCount(); ++row)
        all[row] = id(row);
    return all;
}

QModelIndex TableModel::index_of(RowId row_id, int column) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (id(row) == row_id)
            return index(row, column);
    }
    return {};
}

QString TableModel::text(int row, const QString& column_name) const
{
    const auto& columns = m_layout.columns;
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const TableColumn& each) {
        return column_name == each.name;
    });
    return to_text(m_rows[row].at(column - columns.begin()));
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_layout.columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return to_text(m_rows[index.row()][index.column()]);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString(m_layout.columns[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index).setFlag(Qt::ItemIsEditable,
                                                     index.isValid() && m_layout.is_editable);
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !flags(index).testFlag(Qt::ItemIsEditable))
        return false;
    // An editor also commits when it merely loses the focus.
    if (value != data(index, role))
        Q_EMIT edited(index, value.toString());
    return true;
}

} // namespace velmo
