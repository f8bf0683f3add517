#pragma once

class QSqlError;
class QSqlQueryModel;
class QSqlTableModel;

// A half-fetched model keeps a read lock, under which the commits of other connections fail.

namespace velmo {

/// Throws if there is an error.
void check_sql(const QSqlError& error);

/// Fetches the rest of the model's query.
void fetch_all(QSqlQueryModel& model);

/// Reads the model's whole table again.
void select_all(QSqlTableModel& model);

} // namespace velmo
