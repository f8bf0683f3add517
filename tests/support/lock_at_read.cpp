/*
 * Has SQLite call a hook for each new connection, which then reports every statement that begins
 * there. When the chosen read begins for the nth time, a second connection takes an exclusive
 * lock, and it gives the lock up at the next reported statement or in the destructor.
 */
#include "support/lock_at_read.h"

#include <sqlite3.h>

#include <utility>

namespace velmo {

LockAtRead::LockAtRead(const QString& table, int nth)
    : m_read(("FROM " + table + " ORDER BY").toUtf8())
    , m_reads_to_pass(nth - 1)
{
    current = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch_connection));
}

LockAtRead::~LockAtRead()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch_connection));
    current = nullptr;
    release();
}

int LockAtRead::watch_connection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &statement_begins, nullptr);
    return SQLITE_OK;
}

int LockAtRead::statement_begins(unsigned, void*, void* statement, void*)
{
    if (current)
        current->begin(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

void LockAtRead::begin(const QByteArray& sql)
{
    // Comes before the tests below, so that any statement ends the lock, whatever it reads.
    release();
    if (m_has_locked || !sql.contains(m_read))
        return;
    // With nth = 2 the count starts at 1: the first match lowers it to 0 and passes, the second
    // locks.
    if (m_reads_to_pass-- > 0)
        return;
    m_other_program.execute("BEGIN EXCLUSIVE");
    m_has_locked = m_is_holding = true;
}

void LockAtRead::release()
{
    if (std::exchange(m_is_holding, false))
        m_other_program.execute("ROLLBACK");
}

} // namespace velmo
