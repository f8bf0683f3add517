/*
 * Turns the errors of Qt's SQL models into exceptions and reads results to their last row.
 */
#include "ui/sql_models.h"

#include "core/error.h"

#include <QSqlError>
#include <QSqlTableModel>

namespace velmo {

void check_sql(const QSqlError& error)
{
    if (error.isValid())
        throw Error(error.text());
}

void fetch_all(QSqlQueryModel& model)
{
    while (model.canFetchMore())
        model.fetchMore();
    // fetchMore() returns nothing, so a failure shows only here.
    check_sql(model.lastError());
}

void select_all(QSqlTableModel& model)
{
    if (!model.select())
        throw Error(model.lastError().text());
    fetch_all(model);
}

} // namespace velmo
