#pragma once

#include "core/paths.h"
#include "core/value.h"

#include <QString>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// SQLite for the logic and the workers; Qt's connection serves the views only. Every failure
// throws an Error with SQLite's text.

namespace velmo {

using Values = std::vector<Value>;

/// A prepared statement, for SQL that runs many times or gives many rows.
class Statement
{
public:
    /// Starts the statement anew with these parameters.
    void bind(std::span<const Value> parameters);

    /// Moves to the next row; false when there is none left.
    bool next();

    /// Binds the parameters and runs the statement to its end.
    void execute(std::span<const Value> parameters);
    void execute(std::initializer_list<Value> parameters) { execute(std::span(parameters)); }

    Value value(int column) const;
    QString text(int column) const { return to_text(value(column)); }
    Values row() const;

private:
    friend class Database;
    Statement(sqlite3* connection, const QString& sql);
    void check(int result) const;
    const QString& shared_text(int column) const;

    struct LastText
    {
        std::string bytes;
        QString text;
    };

    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_handle;
    mutable std::vector<LastText> m_last_texts; ///< one for each column
};

/// Makes each commit of a connection durable before it returns, as what is written after it needs.
/// In the rollback journal's mode a commit is the journal's removal, and only EXTRA syncs the
/// folder after it: under FULL a power cut may bring the journal back and undo the commit.
inline constexpr auto durable_commits = "PRAGMA synchronous = EXTRA";

/// One connection, for one operation or job on one thread. It waits up to `lock_wait` for another
/// connection's lock, in each statement and in its own setting up, which reads the schema; and its
/// commits are durable.
class Database
{
public:
    enum class IfMissing { Fail, Create };

    explicit Database(const QString& path = paths::database, IfMissing if_missing = IfMissing::Fail,
                      std::chrono::milliseconds lock_wait = std::chrono::seconds(5));

    Statement prepare(const QString& sql, const Values& parameters = {});

    /// Runs one statement and returns the number of rows that it changed.
    int execute(const QString& sql, const Values& parameters = {});

    std::vector<Values> rows(const QString& sql, const Values& parameters = {});

    /// The first value of the first row; NULL when there is no row.
    Value value(const QString& sql, const Values& parameters = {});

    /// The result of a query that gives one integer, such as COUNT(*).
    qint64 count(const QString& sql, const Values& parameters = {});

    qint64 last_insert_id() const;

    /// Deletes every row and lets the ids start from 1 again.
    void clear_table(const char* table);

private:
    friend class Transaction;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_handle;
};

/// Rolls back unless committed. Inside another transaction it becomes a part of that one.
class Transaction
{
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    void commit();

private:
    Database& m_database;
    bool m_is_nested;
    bool m_is_open = true;
};

/// "?,?,?" for `count` parameters.
QString placeholders(int count);

/// Waits until no connection is in the middle of a write, but no longer than `limit`.
void wait_for_journal(std::chrono::milliseconds limit = std::chrono::seconds(5));

/// Runs one statement in a connection of its own and waits for the journal. For tidying up where a
/// failure must not stop the caller: it is logged and returned; success gives the empty text.
QString my_sqlite(const QString& sql, const QString& data = paths::database);

} // namespace velmo
