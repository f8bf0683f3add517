/*
 * Keeps the mapping in table `custom_model`, with one column for each data field and one row for
 * each part of a rule: id 1 holds the titles, 2 the fixed values, 3 the patterns. The title
 * position stands beside them; it is written to all rows but read from the first. Because rows are
 * found by id, the table is always rebuilt as a whole.
 */
#include "templates/mapping.h"

#include "core/error.h"
#include "core/schema.h"

#include <QStringList>

#include <limits>

namespace velmo {

namespace {

/// The rows with the ids 1 to 3.
constexpr std::array rule_parts{&FieldRule::title, &FieldRule::fixed, &FieldRule::pattern};

// The order of the labels decides the ids, so numbering has to begin at 1 again after the table is
// cleared; read_mapping asks for the ids 1 to 3. Clearing and filling share a transaction, so a
// failure between them keeps the old rows.
void recreate_rows(Database& database, const QStringList& labels, TitlePosition position)
{
    Transaction transaction(database);
    database.clear_table("custom_model");
    for (const QString& label : labels) {
        database.execute("INSERT INTO custom_model(name, sheet, row) VALUES(?, ?, ?)",
                         {label, qint64(position.sheet), qint64(position.row)});
    }
    transaction.commit();
}

// Accepts integers from 0 up to one below the largest int, because callers add 1 to show the
// number and that sum must not overflow.
int stored_index(const Value& value)
{
    const auto* index = std::get_if<qint64>(&value);
    if (!index || *index < 0 || *index >= std::numeric_limits<int>::max())
        throw Error("表页或行号不是有效的数字：" + to_text(value));
    return int(*index);
}

} // namespace

Mapping read_mapping(Database& database)
{
    const std::vector<Values> rows =
        database.rows("SELECT " + column_list(data_fields)
                      + " FROM custom_model WHERE id IN (1, 2, 3) ORDER BY id");
    if (rows.size() != rule_parts.size())
        throw Refusal("custom_model 参数异常。");

    Mapping mapping;
    for (std::size_t part = 0; part < rule_parts.size(); ++part) {
        // Walks the row in step with `data_fields`, which also made the column list of the query.
        // Both must use the same sequence.
        auto value = rows[part].begin();
        for (const FieldInfo& info : data_fields)
            mapping[info.field].*rule_parts[part] = to_text(*value++);
    }
    return mapping;
}

void store_titles(Database& database, const FieldTitles& titles)
{
    Values values;
    // A field without a match gets an empty text and not its former title, so the number of values
    // equals that of the columns.
    for (const FieldInfo& info : data_fields)
        values.emplace_back(titles.contains(info.field) ? titles.at(info.field) : QString());
    database.execute(QString("UPDATE custom_model SET (%1) = (%2) WHERE id = 1")
                         .arg(column_list(data_fields), placeholders(data_fields.size())),
                     values);
}

void swap_fields(Database& database, Field first, Field second)
{
    // SQL takes both right-hand sides from the row as it was, so no temporary is needed. Without a
    // WHERE, title, fixed value and pattern move together. Column names cannot be bound as
    // parameters and are put into the text from field_info.
    database.execute(QString("UPDATE custom_model SET %1 = %2, %2 = %1")
                         .arg(field_info(first).name, field_info(second).name));
}

void ensure_mapping(Database& database)
{
    if (database.count("SELECT COUNT(*) FROM custom_model WHERE id = 1") == 0)
        recreate_rows(database, rule_labels(), {});
}

void clear_mapping(Database& database, TitlePosition position)
{
    recreate_rows(database, rule_labels() << "替换为", position); // shown, but never read
}

TitlePosition read_position(Database& database)
{
    Statement query = database.prepare("SELECT sheet, row FROM custom_model WHERE id = 1");
    if (!query.next())
        throw Refusal("标题行号为空，请检查补充后重新操作。");
    return {.sheet = stored_index(query.value(0)), .row = stored_index(query.value(1))};
}

void store_sheet(Database& database, int sheet)
{
    // No WHERE: all rows carry the same sheet number, as they do after recreate_rows.
    database.execute("UPDATE custom_model SET sheet = ?", {qint64(sheet)});
}

void store_title_row(Database& database, int row)
{
    database.execute("UPDATE custom_model SET row = ?", {qint64(row)});
}

} // namespace velmo
