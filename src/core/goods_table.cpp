/*
 * Moves whole goods tables between the database and row vectors, and works out what a decimal
 * becomes once SQLite has stored it. Reading and writing each go through one template, which the
 * callers fit to stored or invoice rows with a small function. as_stored() passes the decimals of
 * rows in memory through the same numeric conversion, so that they can be compared with or used
 * like rows read back.
 */
#include "core/goods_table.h"

#include <functional>

namespace velmo {

namespace {

/// Sets each field of a new row from its column.
template <typename Row, typename Set>
std::vector<Row> read_main(Database& database, Set set)
{
    std::vector<Row> rows;
    rows.reserve(database.count("SELECT COUNT(*) FROM main"));
    // The count above only reserves room; the rows that this query yields decide the size, and
    // their ids the order.
    for (Statement query = database.prepare("SELECT * FROM main ORDER BY id"); query.next();) {
        Row& row = rows.emplace_back();
        for (const FieldInfo& info : all_fields)
            set(row, info, query.value(info.column()));
    }
    return rows;
}

// Replaces the whole table in one transaction, committed after the last insert. The INSERT names
// no columns, so the values of a converted row must stand in the table's column order.
template <typename Rows, typename Convert>
void write_main(Database& database, const Rows& rows, Convert convert)
{
    Transaction transaction(database);
    database.clear_table("main");
    Statement insert =
        database.prepare("INSERT INTO main VALUES(" + placeholders(all_fields.size()) + ')');
    for (const auto& row : rows)
        insert.execute(convert(row).values);
    transaction.commit();
}

} // namespace

StoredRows read_stored_rows(Database& database)
{
    return read_main<StoredRow>(database, [](StoredRow& row, const FieldInfo& info, Value value) {
        row[info.field] = std::move(value);
    });
}

InvoiceRows read_invoice_rows(Database& database)
{
    return read_main<InvoiceRow>(database, set_field);
}

void replace_main(Database& database, const StoredRows& rows)
{
    write_main(database, rows, std::identity());
}

void replace_main(Database& database, const InvoiceRows& rows)
{
    write_main(database, rows, [](const InvoiceRow& row) {
        StoredRow stored = to_stored_row(row);
        // Replaces whatever to_stored_row() put there for dj, the one decimal that as_stored()
        // leaves unconverted.
        stored[Field::dj] = row.dj.plain_text();
        return stored;
    });
}

StoredNumbers::StoredNumbers(Database& database)
    // SQLite has to do it: its conversion is not always the nearest double.
    : m_conversion(database.prepare("SELECT CAST(? AS NUMERIC)"))
{
}

Decimal StoredNumbers::operator()(const Decimal& number)
{
    if (number.is_zero())
        return {};
    m_conversion.bind(std::array{Value(number.text())});
    m_conversion.next();
    return text2decimal(m_conversion.value(0));
}

Decimal StoredNumbers::cents(const Decimal& number)
{
    // Below 10^9 the double and its text stay within 10^-6 of the number. So the cents can only
    // turn where the next three places read 499 or 500, about half a cent off.
    const int next_places = number.digit(-3) * 100 + number.digit(-4) * 10 + number.digit(-5);
    // 12.34499 gives 499 and 12.345 gives 500, so both take the way through SQLite; 12.346 gives
    // 600 and is rounded directly.
    const bool may_turn = next_places == 499 || next_places == 500;
    return my_round(number.magnitude() < 9 && !may_turn ? number : (*this)(number));
}

InvoiceRows as_stored(Database& database, InvoiceRows rows)
{
    StoredNumbers stored(database);
    for (InvoiceRow& row : rows) {
        for (const FieldInfo& info : all_fields) {
            if (!info.is_decimal() || info.field == Field::dj)
                continue;
            // std::get throws if the member is of another type, so the is_decimal() test has to
            // come first.
            Decimal& number = row.*std::get<Decimal InvoiceRow::*>(info.member);
            number = stored(number);
        }
    }
    return rows;
}

void copy_main_to_shadow(Database& database)
{
    Transaction transaction(database);
    database.execute("DELETE FROM shadow");
    // Columns are matched by position, so both tables need the same columns in the same order.
    database.execute("INSERT INTO shadow SELECT * FROM main");
    transaction.commit();
}

void clear_goods_tables(Database& database)
{
    Transaction transaction(database);
    database.clear_table("shadow");
    database.clear_table("main");
    transaction.commit();
}

} // namespace velmo
