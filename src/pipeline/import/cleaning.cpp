/*
 * Turns the cells of a goods list into stored rows and holds the checks that decide whether the
 * list is accepted. Cells pass through field_value(), which keeps a blank number apart from 0, and
 * read_field() puts the result into a row made by blank_row(). The row is then cleaned of prefixes
 * and unwanted characters, and cut to byte widths. Tax number lengths have to be judged before
 * that cut. Rates stay as the list gives them until check_rate() rewrites them in the row as
 * fractions.
 */
#include "pipeline/import/cleaning.h"

#include "core/numbers.h"
#include "core/text.h"
#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/tax_rate.h"

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

constexpr auto tax_exempt = "免税";
constexpr int gfsh_width = 20;

// An empty flag passes, since the field is optional. Anything longer than one character fails,
// even if all its digits are in range.
bool is_one_of(const QString& flag, QLatin1String digits)
{
    return flag.isEmpty() || (flag.size() == 1 && digits.contains(flag.front()));
}

} // namespace

StoredRow blank_row()
{
    StoredRow row;
    row.values.fill(QString());
    row[Field::id] = Null();
    return row;
}

std::optional<Value> field_value(const Cell& cell, Field field)
{
    if (!field_info(field).is_decimal()) {
        const auto text = cell2type<QString>(cell);
        return text.is_unconvertible() ? std::nullopt : std::optional<Value>(text.value);
    }
    const auto number = cell2type<double>(cell);
    // A number field can convert to infinity or NaN, which no later calculation could use, so
    // these count as no value.
    if (number.is_unconvertible() || !std::isfinite(number.value))
        return std::nullopt;
    // A blank becomes empty text and not 0: check_rate() can then refuse a missing rate while a
    // written 0 remains a number.
    return number.is_blank() ? Value(QString()) : Value(number.value);
}

bool read_field(StoredRow& row, Field field, const Cell& cell)
{
    // The word is not a number, so it has to be caught before field_value() reads the cell as one.
    if (field == Field::slv && is_tax_exempt(cell)) {
        mark_tax_exempt(row);
        return true;
    }
    // Without a value the field keeps what it held, and the caller decides how to report the cell.
    std::optional<Value> value = field_value(cell, field);
    if (value)
        row[field] = std::move(*value);
    return value.has_value();
}

Cell cleaned_rate(const Cell& cell)
{
    return cell.is_text() ? replace_special_word(cell.text()) : cell;
}

bool is_tax_exempt(const Cell& rate)
{
    return rate.is_text() && rate.text() == tax_exempt;
}

void mark_tax_exempt(StoredRow& row)
{
    row[Field::syyhzcbz] = "1";
    row[Field::lslbz] = "1";
    row[Field::yhzcsm] = tax_exempt;
    // Stored as a double, because check_rate() takes a rate of any other type for unreadable.
    row[Field::slv] = 0.0;
}

Refusal bad_cell(const QString& template_name, const QString& title, const Cell& cell,
                 const QString& full_stop)
{
    return Refusal(QString("%1的\"%2\"列，数字类型错误：“%3”%4\n请修改后，重新导入。")
                       .arg(template_name, quoted(title), quoted(cell.text()), full_stop));
}

void remove_category_prefix(StoredRow& row)
{
    const QString name = row.text(Field::spmc);
    // In "*蔬菜*白菜" the second star is at index 3 of 6 characters, so the name from index 4 on
    // remains. A name that ends with its second star, such as "*蔬菜*", is kept whole, as nothing
    // would be left of it.
    const int second_star = name.startsWith('*') ? name.indexOf('*', 1) : -1;
    if (second_star > 0 && second_star < name.size() - 1)
        row[Field::spmc] = name.mid(second_star + 1);
}

void remove_characters(StoredRow& row, bool (*is_unwanted)(QChar))
{
    for (const FieldInfo& info : data_fields.first(field_info(Field::lslbz).column())) {
        // Only fields that hold text are touched; a null or a number is passed over.
        if (auto* text = std::get_if<QString>(&row[info.field]))
            *text = without(std::move(*text), is_unwanted);
    }
}

void drop_nameless_rows(StoredRows& rows)
{
    std::erase_if(rows, [](const StoredRow& row) { return is_blank(row[Field::spmc]); });
    if (rows.empty())
        throw Refusal("没有导入任何有效数据。请检查。");
}

StoredRows read_named_rows(const Sheet& sheet, StoredRow (*read_row)(const Sheet&, int))
{
    StoredRows rows;
    rows.reserve(sheet.row_count());
    for (int index = 1; index < sheet.row_count(); ++index)
        rows.push_back(read_row(sheet, index));
    // Names are judged after `read_row` has cleaned them, so a name that cleaning empties counts
    // as missing. A cell that makes `read_row` throw refuses the list even if its row has no name.
    drop_nameless_rows(rows);
    return rows;
}

std::vector<FieldWidth> field_widths(int spmc, int ggxh, int jldw)
{
    return {{Field::djh, 20},     {Field::gfmc, 100},   {Field::gfsh, gfsh_width},
            {Field::gfdzdh, 100}, {Field::gfyhzh, 100}, {Field::spbm, 19},
            {Field::syyhzcbz, 1}, {Field::lslbz, 1},    {Field::yhzcsm, 50},
            {Field::spmc, spmc},  {Field::ggxh, ggxh},  {Field::jldw, jldw}};
}

std::vector<FieldWidth> field_widths(const Settings& settings)
{
    const int ggxh = settings.kprj == IssuingProgram::Hangxin ? 40 : 36;
    return settings.kplx == InvoiceKind::Electronic ? field_widths(90, ggxh, 20)
                                                    : field_widths(92, ggxh, 32);
}

void cut_to_widths(StoredRow& row, const std::vector<FieldWidth>& widths)
{
    for (const auto& [field, bytes] : widths)
        row[field] = reduce_str(row.text(field), bytes);
}

QString with_line_breaks(QString remark)
{
    return remark.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

bool has_tax_number_length(const QString& gfsh)
{
    // Eighteen full-width digits count as 18 characters but take 36 GBK bytes, so the width is
    // tested before the character count.
    if (my_len(gfsh) > gfsh_width)
        return false;
    const int length = character_count(gfsh);
    return length == 0 || length == 15 || length == 17 || length == 18 || length == 20;
}

void check_flags(const StoredRow& row, const QString& syyhzcbz_range)
{
    if (const QString flag = row.text(Field::syyhzcbz); !is_one_of(flag, QLatin1String("01")))
        throw Refusal("优惠政策标识" + quoted(flag) + "内容不正确，可选范围" + syyhzcbz_range);
    if (const QString flag = row.text(Field::lslbz); !is_one_of(flag, QLatin1String("0123")))
        throw Refusal("零税率标识" + quoted(flag) + "内容不正确，可选范围（空,0,1,2,3）");
}

bool is_filled(const Value& number)
{
    return !is_blank(number) && number != Value(0.0);
}

// The settings matter only if some line has a deduction. All conflicts are collected first, so
// that the user sees them in one message.
void check_deduction_settings(const StoredRows& rows, PriceType djlx, bool is_cflj, bool is_djhb)
{
    if (std::ranges::none_of(rows, [](const StoredRow& row) { return is_filled(row[Field::kce]); }))
        return;
    QString reasons;
    if (djlx != PriceType::WithTax)
        reasons += "模板中包含扣除额，则单价类型必须设置为：含税。\n";
    if (is_cflj)
        reasons += QString(fapiao::split_deduction_message) + '\n';
    if (is_djhb)
        reasons += "模板中包含扣除额，则合并舍位，必须设置为：不勾选。\n";
    if (!reasons.isEmpty())
        throw Refusal(reasons + "如果是误填到“扣除额”列，请先清空“扣除额”列的内容。");
}

void check_rate(StoredRow& row, const QString& place)
{
    auto* rate = std::get_if<double>(&row[Field::slv]);
    if (!rate)
        throw unreadable_rate(row.text(Field::slv));
    // Only a value above 1 is read as percent: 13 becomes 0.13, while 0.13 stays. The legality
    // check has to follow, as it expects the fraction.
    if (*rate > 1)
        *rate /= 100;
    if (!is_legal_rate(*rate))
        throw Refusal(
            QString("导入失败。原因：模板中%1税率:%2不合法。").arg(place, float_text(*rate)));
}

// The number counts the lines in `rows` from 1, so the title row and rows dropped before are not
// included.
void check_numbered_rates(StoredRows& rows)
{
    int number = 0;
    for (StoredRow& row : rows)
        check_rate(row, QString("第%1行").arg(++number));
}

Refusal unreadable_rate(const QString& text)
{
    return Refusal("税率“" + quoted(text) + "”填写不正确，或未填写，请检查。");
}

} // namespace velmo
