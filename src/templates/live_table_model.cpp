#include "templates/live_table_model.h"

#include "ui/sql_models.h"

#include <QSqlError>

namespace velmo {

LiveTableModel::LiveTableModel(const QString& table)
{
    QSqlTableModel::setTable(table);
    check_sql(lastError());
    QSqlTableModel::setSort(fieldIndex("id"), Qt::AscendingOrder);
    QSqlTableModel::setEditStrategy(OnFieldChange);
}

void LiveTableModel::reload()
{
    select_all(*this);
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
