#include "libraries/library_rows.h"

#include "core/error.h"
#include "core/text.h"

namespace velmo {

void replace_rows(Database& database, const Library& library, const QStringList& fields,
                  const std::vector<Values>& rows)
{
    Transaction transaction(database);
    Statement insert = database.prepare(
        QString("INSERT OR REPLACE INTO %1(%2) VALUES(%3)")
            .arg(library.table.name, fields.join(','), placeholders(fields.size())));
    for (const Values& row : rows)
        insert.execute(row);
    transaction.commit();
}

RowId add_unnamed_row(Database& database, const Library& library)
{
    Values row(library.fields.size(), library.unfilled);
    row.front() = QString();
    replace_rows(database, library, library.fields, {row});
    return database.last_insert_id();
}

void delete_rows(Database& database, const Library& library, const std::vector<RowId>& ids)
{
    Transaction transaction(database);
    Statement remove =
        database.prepare(QString("DELETE FROM %1 WHERE id = ?").arg(library.table.name));
    for (const RowId id : ids)
        remove.execute({id});
    transaction.commit();
}

QString name_complaint(Database& database, const Library& library, RowId id, const QString& name)
{
    const QString cleaned = replace_special_word(name);
    const QString others = QString("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND id != ?")
                               .arg(library.table.name, library.name_field());
    if (cleaned.isEmpty() || database.count(others, {cleaned, id}) > 0)
        return library.bad_name_message.arg(quoted(cleaned));
    return {};
}

QString edit_field(Database& database, const Library& library, RowId id, const QString& field,
                   const QString& text)
{
    Transaction transaction(database);
    const Value stored_name = database.value(
        QString("SELECT %1 FROM %2 WHERE id = ?").arg(library.name_field(), library.table.name),
        {id});
    if (is_null(stored_name))
        throw Error("该行已不存在。");

    const bool is_name = field == library.name_field();
    const QString complaint =
        name_complaint(database, library, id, is_name ? text : to_text(stored_name));
    QString value = library.cleaned.contains(field) ? replace_special_word(text) : text;
    if (is_name && !complaint.isEmpty() && !value.isEmpty())
        value += "(1)";

    // Only a name can be ignored, and then the complaint says why.
    database.execute(
        QString("UPDATE OR IGNORE %1 SET %2 = ? WHERE id = ?").arg(library.table.name, field),
        {value, id});
    transaction.commit();
    return complaint;
}

} // namespace velmo
