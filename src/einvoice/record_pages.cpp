#include "einvoice/record_pages.h"

#include "core/error.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace velmo {

namespace {

void check(const QSqlError& error)
{
    if (error.isValid())
        throw Error(error.text());
}

QSqlQuery select_matching(const QString& columns, const RecordFilter& filter,
                          const QString& ending = {})
{
    QSqlQuery query;
    query.prepare("SELECT " + columns
                  + " FROM invoice WHERE open_date BETWEEN ? AND ? AND buyer_name LIKE ? "
                  + ending);
    check(query.lastError());
    for (const QDate& day : {filter.first_day, filter.last_day})
        query.addBindValue(QLocale::c().toString(day, "yyyyMMdd"));
    query.addBindValue('%' + filter.buyer + '%');
    query.exec();
    check(query.lastError());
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
    while (model.canFetchMore()) // an unfinished query would lock the jobs out
        model.fetchMore();
    check(model.lastError());
}

} // namespace velmo
