#include "einvoice/record_pages.h"

#include "ui/sql_models.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace velmo {

namespace {

QSqlQuery select_matching(const QString& columns, const RecordFilter& filter,
                          const QString& ending = {})
{
    QSqlQuery query;
    query.prepare("SELECT " + columns
                  + " FROM invoice WHERE open_date BETWEEN ? AND ? AND buyer_name LIKE ? "
                  + ending);
    check_sql(query.lastError());
    for (const QDate& day : {filter.first_day, filter.last_day})
        query.addBindValue(QLocale::c().toString(day, "yyyyMMdd"));
    query.addBindValue('%' + filter.buyer + '%');
    query.exec();
    check_sql(query.lastError());
    return query;
}

} // namespace

int count_record_pages(const RecordFilter& filter)
{
    QSqlQuery query = select_matching("COUNT(*)", filter);
    query.next();
    return (query.value(0).toInt() + page_size - 1) / page_size;
}

void load_record_page(QSqlQueryModel& model, const RecordFilter& filter, int page)
{
    const QString ending =
        QString("ORDER BY id DESC LIMIT %1 OFFSET %2").arg(page_size).arg((page - 1) * page_size);
    model.setQuery(select_matching("*", filter, ending));
    fetch_all(model);
}

} // namespace velmo
