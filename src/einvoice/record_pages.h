#pragma once

#include <QDate>
#include <QSqlQueryModel>

// The search of the records list, on the views' connection.

namespace velmo {

inline constexpr int page_size = 100;

struct RecordFilter
{
    QDate first_day;
    QDate last_day;
    QString buyer; ///< any part of the name; "%" and "_" are wildcards
};

/// The pages that the matching invoices fill; 0 when there are none.
int count_record_pages(const RecordFilter& filter);

/// Gives `model` one page, counted from 1, of all columns of `invoice`, newest first.
void load_record_page(QSqlQueryModel& model, const RecordFilter& filter, int page);

} // namespace velmo
