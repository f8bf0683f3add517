/*
 * Turns a sheet with seven fixed columns into stored rows. The shared row reader calls read_row
 * for the lines, which fills the fields from left to right and throws at the first cell it cannot
 * take. The whole list is then cut to the field widths, moved to the tax-inclusive fields where
 * the settings say so, and last checked for its rates.
 */
#include "core/numbers.h"
#include "core/text.h"
#include "pipeline/import/cleaning.h"
#include "pipeline/import/templates.h"

#include <cmath>

namespace velmo {

namespace {

constexpr std::array columns{Field::spmc, Field::ggxh, Field::jldw, Field::sl,
                             Field::dj,   Field::slv,  Field::je};

/// Unlike the other numbers, the rate is not rounded and may have no percent sign. A text that is
/// no number stays, for the rate check to quote.
bool read_rate(StoredRow& row, const Cell& given)
{
    const Cell cell = cleaned_rate(given);
    const std::optional<double> rate = parse_double(cell.text());
    if (is_tax_exempt(cell))
        mark_tax_exempt(row);
    else
        row[Field::slv] = rate ? Value(*rate) : Value(cell.text());
    // A text that is no number counts as 0 here and passes; an error cell or a number that is not
    // finite fails.
    return !cell.is_error() && std::isfinite(rate.value_or(0));
}

StoredRow read_row(const Sheet& sheet, int index)
{
    StoredRow row = blank_row();
    row[Field::djh] = "1";
    int column = 0;
    for (const Field field : columns) {
        const Cell& cell = sheet.cell(index, column++);
        if (!(field == Field::slv ? read_rate(row, cell) : read_field(row, field, cell)))
            throw bad_cell("简易模板", field_info(field).title, cell, "。");
    }
    remove_category_prefix(row);
    remove_characters(row, is_special_character);
    return row;
}

} // namespace

QStringList simple_titles()
{
    QStringList titles;
    for (const Field field : columns)
        titles << field_info(field).title;
    return titles;
}

StoredRows read_simple_template(const Sheet& sheet, const Settings& settings)
{
    StoredRows rows = read_named_rows(sheet, read_row);

    const std::vector<FieldWidth> widths = field_widths(settings);
    for (StoredRow& row : rows) {
        cut_to_widths(row, widths);
        // The sheet has one price and one amount column, read into dj and je whatever they mean.
        if (settings.djlx == PriceType::WithTax) {
            std::swap(row[Field::dj], row[Field::hsdj]);
            std::swap(row[Field::je], row[Field::hsje]);
        }
    }
    check_numbered_rates(rows);
    return rows;
}

} // namespace velmo
