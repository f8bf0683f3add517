/*
 * Runs SQL through SQLite's C interface and turns failed calls into an Error. The query methods of
 * Database all go through prepare(), which compiles the SQL and binds the parameters; the
 * Statement then steps through the rows and converts each column by its stored type. Transaction
 * asks the connection itself whether one is already open, and so becomes either a real transaction
 * or a savepoint. The functions at the end serve callers that work with the database file as a
 * whole.
 */
#include "core/database.h"

#include "core/error.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <sqlite3.h>

namespace velmo {

namespace {

Q_LOGGING_CATEGORY(log, "velmo.database", QtWarningMsg)

int bind_value(sqlite3_stmt* statement, int index, const Value& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray bytes = text->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because `bytes` is gone when this function
        // returns.
        return sqlite3_bind_text(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
    if (const auto* integer = std::get_if<qint64>(&value))
        return sqlite3_bind_int64(statement, index, *integer);
    if (const auto* number = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *number);
    return sqlite3_bind_null(statement, index);
}

} // namespace

Statement::Statement(sqlite3* connection, const QString& sql)
    : m_handle(nullptr, sqlite3_finalize)
{
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(connection, sql.toUtf8().data(), -1, &handle, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(connection));
    m_handle.reset(handle);
    // One slot for each result column; a statement without results, such as an INSERT, gets none.
    m_last_texts.resize(sqlite3_column_count(handle));
}

void Statement::check(int result) const
{
    // The text belongs to the connection's latest failure, so a result must be checked before the
    // next call on that connection.
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw Error(sqlite3_errmsg(sqlite3_db_handle(m_handle.get())));
}

void Statement::bind(std::span<const Value> parameters)
{
    // SQLite refuses to bind while a statement is under way. The result is ignored, as it only
    // repeats the error of the previous run. A reset keeps old bindings, so parameters missing
    // from a shorter list keep their former values.
    sqlite3_reset(m_handle.get());
    int index = 0;
    for (const Value& parameter : parameters)
        check(bind_value(m_handle.get(), ++index, parameter));
}

bool Statement::next()
{
    const int result = sqlite3_step(m_handle.get());
    check(result);
    return result == SQLITE_ROW;
}

void Statement::execute(std::span<const Value> parameters)
{
    bind(parameters);
    while (next()) {
    }
}

Value Statement::value(int column) const
{
    sqlite3_stmt* handle = m_handle.get();
    // The type is asked for before the value is read, since reading a column as text may convert
    // it. Texts and blobs both take the default branch.
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_NULL:
        return Null();
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(handle, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(handle, column);
    default:
        return shared_text(column);
    }
}

/// Most texts of a goods list repeat the row above, and can share its memory.
const QString& Statement::shared_text(int column) const
{
    // The text must be fetched before its length, so that the length is that of the UTF-8 form.
    // The pointer holds only until the next step, hence the copy kept in `last`.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_handle.get(), column));
    const std::string_view bytes(data, sqlite3_column_bytes(m_handle.get(), column));
    LastText& last = m_last_texts.at(column);
    if (bytes != last.bytes) {
        last.bytes = bytes;
        last.text = QString::fromUtf8(data, int(bytes.size()));
    }
    return last.text;
}

Values Statement::row() const
{
    Values values(sqlite3_column_count(m_handle.get()));
    for (std::size_t column = 0; column < values.size(); ++column)
        values[column] = value(int(column));
    return values;
}

// sqlite3_close_v2 puts off the closing while a Statement is still alive, so the order in which
// the two are destroyed does not matter.
Database::Database(const QString& path, IfMissing if_missing, std::chrono::milliseconds lock_wait)
    : m_handle(nullptr, sqlite3_close_v2)
{
    // NOMUTEX leaves out the connection's own locking, so two threads must not use it at once.
    // Without the CREATE flag a missing file is an error, not a new empty database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX
                      | (if_missing == IfMissing::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(path.toUtf8().data(), &handle, flags, nullptr);
    // SQLite usually hands out a handle even when opening fails; it is owned before the check so
    // that the throw closes it.
    m_handle.reset(handle);
    if (result != SQLITE_OK)
        throw Error(sqlite3_errstr(result));
    // Set before the first statement, because the two below may already meet another connection's
    // lock.
    sqlite3_busy_timeout(handle, int(lock_wait.count()));
    execute("PRAGMA secure_delete = FAST"); // or Debian's build overwrites every emptied list
    execute(durable_commits);
}

Statement Database::prepare(const QString& sql, const Values& parameters)
{
    Statement statement(m_handle.get(), sql);
    statement.bind(parameters);
    return statement;
}

int Database::execute(const QString& sql, const Values& parameters)
{
    prepare(sql).execute(parameters);
    return sqlite3_changes(m_handle.get());
}

std::vector<Values> Database::rows(const QString& sql, const Values& parameters)
{
    std::vector<Values> result;
    for (Statement query = prepare(sql, parameters); query.next();)
        result.push_back(query.row());
    return result;
}

Value Database::value(const QString& sql, const Values& parameters)
{
    Statement query = prepare(sql, parameters);
    return query.next() ? query.value(0) : Null();
}

qint64 Database::count(const QString& sql, const Values& parameters)
{
    // The value must be an integer: a SUM over no rows is NULL and makes std::get throw
    // std::bad_variant_access, not an Error.
    return std::get<qint64>(value(sql, parameters));
}

qint64 Database::last_insert_id() const
{
    return sqlite3_last_insert_rowid(m_handle.get());
}

void Database::clear_table(const char* table)
{
    // Rows and id counter change together or not at all. The table's name becomes part of the SQL,
    // since SQLite takes no parameter there.
    Transaction transaction(*this);
    execute(QString("DELETE FROM ") + table);
    execute("UPDATE sqlite_sequence SET seq = 0 WHERE name = ?", {table});
    transaction.commit();
}

// Autocommit is off exactly while a transaction is open. Deeper levels can share the name
// "nested", because SQLite picks the innermost savepoint, so they must end in reverse order, as
// scoped objects do.
Transaction::Transaction(Database& database)
    : m_database(database)
    , m_is_nested(sqlite3_get_autocommit(database.m_handle.get()) == 0)
{
    // IMMEDIATE, because SQLite does not wait for a lock when a reader turns into a writer.
    database.execute(m_is_nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    // This fails only when SQLite has already rolled back by itself.
    if (m_is_open) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
        const char* sql = m_is_nested ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK";
        // sqlite3_exec runs both statements of the text and reports failure without throwing, as a
        // destructor needs.
        sqlite3_exec(m_database.m_handle.get(), sql, nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    m_database.execute(m_is_nested ? "RELEASE nested" : "COMMIT");
    // Reached only on success. If COMMIT throws, the flag stays set and the destructor rolls back.
    m_is_open = false;
}

QString placeholders(int count)
{
    return QString("?,").repeated(count).chopped(1);
}

void wait_for_journal(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    // In the rollback journal's mode this file exists while a write is under way. When the limit
    // passes, the function returns without any sign of it.
    while (QFile::exists(QString(paths::database) + "-journal") && !deadline.hasExpired())
        QThread::msleep(100);
}

QString my_sqlite(const QString& sql, const QString& data)
{
    try {
        // The temporary connection is closed at the end of this line, before the wait below. A
        // failure to open the file is caught as well.
        Database(data).execute(sql);
    } catch (const Error& error) {
        qCWarning(log) << sql << error.text();
        return error.text();
    }
    wait_for_journal();
    return {};
}

} // namespace velmo
