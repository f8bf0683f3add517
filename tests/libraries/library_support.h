#pragma once

#include "core/database.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/schema.h"
#include "support/testing.h"

namespace velmo {

using testing::ElementsAre;
using testing::IsEmpty;

/// One text for each row: its values with "|" between them, and NULL spelled out.
inline QStringList query(const QString& sql)
{
    QStringList rows;
    for (const Values& row : Database().rows(sql)) {
        QStringList texts;
        for (const Value& value : row)
            texts << (is_null(value) ? "NULL" : to_text(value));
        rows << texts.join('|');
    }
    return rows;
}

inline void run_sql(const QString& sql)
{
    Database().execute(sql);
}

/// Makes the database fail with "refused", as in `refuse("DELETE ON spbm WHEN old.id = 2")`.
inline void refuse(const QString& event)
{
    run_sql("CREATE TRIGGER refusal BEFORE " + event
            + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

inline void write_gbk(const QString& path, const QString& text)
{
    write_bytes(path, to_gbk(text));
}

class DatabaseTest : public testing::Test
{
protected:
    DatabaseTest() { database_init(); }
};

} // namespace velmo
