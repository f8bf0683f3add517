#include "templates/live_table_model.h"

#include "core/error.h"

#include <QSqlError>

namespace velmo {

LiveTableModel::LiveTableModel(const QString& table)
{
    QSqlTableModel::setTable(table);
    if (lastError().isValid())
        throw Error(lastError().text());
    QSqlTableModel::setSort(fieldIndex("id"), Qt::AscendingOrder);
    QSqlTableModel::setEditStrategy(OnFieldChange);
}

void LiveTableModel::reload()
{
    if (!select())
        throw Error(lastError().text());
    while (canFetchMore())
        fetchMore();
}

bool LiveTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (QSqlTableModel::setData(index, value, role))
        return true;
    // Left pending, the edit would look saved and block those of all other rows.
    const QString reason = lastError().text();
    revertAll();
    Q_EMIT edit_failed(reason);
    return false;
}

} // namespace velmo
