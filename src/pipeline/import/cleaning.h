#pragma once

#include "core/error.h"
#include "core/invoice_row.h"
#include "core/settings.h"
#include "workbook/sheet.h"

#include <optional>

// The steps that the readers of all goods lists share. A check throws a Refusal.

namespace velmo {

/// A line with the empty text in every field but `id`.
StoredRow blank_row();

/// The cell as `field` needs it: a number from `sl` on, a text before; the empty text when blank.
/// Nothing for an error cell, or for a number field's cell that holds no finite number.
std::optional<Value> field_value(const Cell& cell, Field field);

/// The same, stored in `row`; false when there is no value. The rate "免税" also sets the three
/// fields that mark the exemption.
bool read_field(StoredRow& row, Field field, const Cell& cell);

/// The cell of a rate with its text cleaned, as it is read and as messages quote it.
Cell cleaned_rate(const Cell& cell);

bool is_tax_exempt(const Cell& rate);
void mark_tax_exempt(StoredRow& row);

/// The message about a cell without a usable value; `full_stop` follows the quoted cell.
Refusal bad_cell(const QString& template_name, const QString& title, const Cell& cell,
                 const QString& full_stop = {});

/// Turns "*蔬菜*白菜", the name as an invoice prints it, back into "白菜".
void remove_category_prefix(StoredRow& row);

/// Removes the characters for which `is_unwanted` holds from the fields `djh` to `lslbz`.
void remove_characters(StoredRow& row, bool (*is_unwanted)(QChar));

/// Refuses when no line is left.
void drop_nameless_rows(StoredRows& rows);

/// Reads the rows below the first, and drops the nameless ones.
StoredRows read_named_rows(const Sheet& sheet, StoredRow (*read_row)(const Sheet&, int));

/// The most GBK bytes that a field may take.
struct FieldWidth
{
    Field field;
    int bytes;
};

/// The widths that are the same for every template, followed by these three.
std::vector<FieldWidth> field_widths(int spmc, int ggxh, int jldw);

/// The widths for the two fixed templates.
std::vector<FieldWidth> field_widths(const Settings& settings);

void cut_to_widths(StoredRow& row, const std::vector<FieldWidth>& widths);

/// A remark's written-out "\n" stands for a line break.
QString with_line_breaks(QString remark);

inline constexpr auto tax_number_lengths = "(0, 15, 17, 18, 20)";

/// For a number that is not yet cut. One that the cut would shorten, such as 18 full-width digits,
/// never has a right length.
bool has_tax_number_length(const QString& gfsh);

/// `syyhzcbz_range` is how the message spells the values allowed for that flag.
void check_flags(const StoredRow& row, const QString& syyhzcbz_range);

/// Whether a number field is neither blank nor zero.
bool is_filled(const Value& number);

/// Refuses a list with a deduction under settings that would tax or cut it wrongly.
void check_deduction_settings(const StoredRows& rows, PriceType djlx, bool is_cflj, bool is_djhb);

/// Turns a rate given in percent into a fraction, and refuses one that is missing or not legal.
/// `place` says where in the list, such as "第3行".
void check_rate(StoredRow& row, const QString& place);

/// The same for every line, naming its number.
void check_numbered_rates(StoredRows& rows);

/// The message about a rate that is missing or no number.
Refusal unreadable_rate(const QString& text);

} // namespace velmo
