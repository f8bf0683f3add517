#pragma once

// Link lock_at_read.

#include "core/database.h"

#include <QByteArray>

struct sqlite3;
struct sqlite3_api_routines;

namespace velmo {

/// A lock on data.db, as another program takes it, held by a second connection from the moment
/// that some other connection begins to read `table` in full, the `nth` time it does so, until the
/// next statement begins: that read waits for it as long as it may, and fails.
class LockAtRead
{
public:
    explicit LockAtRead(const QString& table, int nth = 1);
    ~LockAtRead();

    Q_DISABLE_COPY_MOVE(LockAtRead)

    bool has_locked() const { return m_has_locked; }

private:
    static int watch_connection(sqlite3* connection, const char**, const sqlite3_api_routines*);
    static int statement_begins(unsigned, void*, void* statement, void*);

    void begin(const QByteArray& sql);
    void release();

    static inline LockAtRead* current = nullptr;
    const QByteArray m_read;
    int m_reads_to_pass;
    Database m_other_program; // opened before the watch begins
    bool m_has_locked = false;
    bool m_is_holding = false;
};

} // namespace velmo
