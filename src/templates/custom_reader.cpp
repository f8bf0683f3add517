/*
 * Makes stored rows of the sheet's lines below the title row. Titles are first resolved to column
 * numbers, then the cells are read from left to right; after that, fixed values, patterns,
 * cleaning, checks and the carrying over of buyers each run over the whole list, in this order.
 * The order matters: a pattern must see the text before it is cut to its width, and buyers are
 * copied only once their fields are checked. A Refusal at any step gives up the whole list.
 */
#include "templates/custom_reader.h"

#include "core/text.h"
#include "pipeline/import/cleaning.h"

#include <QRegularExpression>

namespace velmo {

namespace {

constexpr auto template_name = "自定义模板";

/// The mapped columns of the sheet, from left to right.
using Columns = std::map<int, Field>;

/// A title may be written as the preview shows it ("2019") or as the cell holds it ("2019.0").
bool is_titled(const Cell& cell, const QString& title)
{
    return cell2type<QString>(cell).value == title || strip(cell.text()) == title;
}

// Gives the index of the one matching cell, counted from 0. The second search starts just behind
// the first hit, so titles such as "A", "B", "A" refuse "A" but accept "B" as column 1.
int find_column(const CellRow& zdy_head, const QString& title)
{
    const auto has_title = [&](const Cell& cell) { return is_titled(cell, title); };
    const auto found = std::ranges::find_if(zdy_head, has_title);
    if (found == zdy_head.end())
        throw Refusal("custom_model_content 标题内容不合法，在表格标题中未找到。content:"
                      + quoted(title));
    if (std::any_of(found + 1, zdy_head.end(), has_title)) {
        throw Refusal("在表格标题中发现重复的标题项:" + quoted(title)
                      + "。\n请修改表格，保证每个标题都是唯一的。");
    }
    return int(found - zdy_head.begin());
}

// Fields without a title are left out here and may get a fixed value later.
Columns find_columns(const CellRow& zdy_head, const Mapping& mapping)
{
    Columns columns;
    for (const FieldInfo& info : data_fields) {
        const QString& title = mapping[info.field].title;
        if (title.isEmpty())
            continue;
        // Two different clashes: the count finds one title given to two fields, while the failed
        // emplace finds two spellings of one column, such as "2019" and "2019.0", which is_titled
        // both accepts for the same cell.
        if (std::ranges::count(mapping.rules, title, &FieldRule::title) > 1
            || !columns.emplace(find_column(zdy_head, title), info.field).second)
            throw Refusal("标题的设置，必须是唯一的。检查到存在重复项目：" + quoted(title));
    }
    return columns;
}

// Compares the whole name with blanks taken out, so "合 计" is a total while a longer name that
// merely contains the word remains a goods line.
bool is_total(const Cell& spmc)
{
    const QString name = without_blanks(cell2type<QString>(spmc).value);
    return name == u"合计" || name == u"小计";
}

void read_cell(StoredRow& row, Field field, const Cell& cell, const QString& title)
{
    // An exempt rate marks the row instead of being stored as a value, so it has to be caught
    // before field_value sees the cell.
    if (field == Field::slv && is_tax_exempt(cell)) {
        mark_tax_exempt(row);
        return;
    }
    // No value means that the cell cannot be read for this field and refuses the list. A blank
    // value is acceptable and leaves the row as it was.
    std::optional<Value> value = field_value(cell, field);
    if (!value)
        throw bad_cell(template_name, title, cell);
    if (auto* text = std::get_if<QString>(&*value))
        *text = replace_special_word(*text);
    if (!is_blank(*value)) // an empty flag must not undo an exemption to its left
        row[field] = std::move(*value);
}

/// Nothing for a row of totals.
std::optional<StoredRow> read_row(const Sheet& sheet, int index, const Columns& columns,
                                  const Mapping& mapping)
{
    StoredRow row = blank_row();
    for (const auto& [column, field] : columns) {
        const Cell& cell = sheet.cell(index, column);
        // Cells to the right of the name are no longer read, so whatever a totals row holds there
        // cannot refuse the list.
        if (field == Field::spmc && is_total(cell))
            return std::nullopt;
        read_cell(row, field, field == Field::slv ? cleaned_rate(cell) : cell,
                  mapping[field].title);
    }
    return row;
}

// The text is converted once, before the rows are visited, so an unreadable fixed value is refused
// even when the list is empty.
void fill_fixed_value(StoredRows& rows, Field field, const QString& fixed)
{
    if (field == Field::slv && is_tax_exempt(strip(fixed))) {
        std::ranges::for_each(rows, mark_tax_exempt);
        return;
    }
    const std::optional<Value> value = field_value(fixed, field);
    if (!value && field == Field::slv)
        throw unreadable_rate(fixed);
    if (!value)
        throw bad_cell(template_name, field_info(field).title, fixed);
    for (StoredRow& row : rows)
        row[field] = *value;
}

// Deletes every match, not just the first: the pattern \d turns "A1B2" into "AB". A bad expression
// is refused before any row is changed.
void delete_matches(StoredRows& rows, Field field, const QString& pattern)
{
    // With this option \w, \d and \s also know Chinese text.
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        throw Refusal(QString("%1的正则“%2”不正确：%3")
                          .arg(field_info(field).title, quoted(pattern), expression.errorString()));
    }
    for (StoredRow& row : rows)
        row[field] = row.text(field).remove(expression);
}

void apply_fixed_values(StoredRows& rows, const Mapping& mapping)
{
    for (const FieldInfo& info : data_fields) {
        const FieldRule& rule = mapping[info.field];
        // The title wins over the fixed value: with both set, the column is used, and its blank
        // cells are not filled from the fixed value.
        if (rule.title.isEmpty() && !rule.fixed.isEmpty())
            fill_fixed_value(rows, info.field, rule.fixed);
    }
}

void apply_patterns(StoredRows& rows, const Mapping& mapping)
{
    for (const FieldInfo& info : data_fields) {
        const auto& [title, fixed, pattern] = mapping[info.field];
        // A pattern works on text from a column, so it needs a title. A fixed value beside the
        // title switches the pattern off, and decimal fields hold no text to delete from.
        if (!title.isEmpty() && fixed.isEmpty() && !pattern.isEmpty() && !info.is_decimal())
            delete_matches(rows, info.field, pattern);
    }
}

// Covers the codes 0 to 31 and 127, thus tabs and line breaks too. The remark gets its line breaks
// later, in fit_and_check.
bool is_control_character(QChar character)
{
    return character < u' ' || character == u'\x7f';
}

void clean(StoredRows& rows, bool drops_codes)
{
    for (StoredRow& row : rows) {
        if (drops_codes)
            row[Field::spbm] = QString();
        remove_characters(row, is_control_character);
        remove_category_prefix(row);
    }
    drop_nameless_rows(rows);
}

// The widths apply to text that has already been cleaned, so removed characters take up no room.
void fit_and_check(StoredRows& rows, PriceType djlx)
{
    std::vector<FieldWidth> head_len = field_widths(/*spmc=*/92, /*ggxh=*/40, /*jldw=*/22);
    head_len.push_back({Field::bz, 230});
    for (StoredRow& row : rows) {
        // Before the cut, which would hide a number that is too long.
        if (const QString gfsh = row.text(Field::gfsh); !has_tax_number_length(gfsh))
            throw Refusal("税号" + quoted(gfsh) + "的长度不正确，合理范围为："
                          + tax_number_lengths);
        cut_to_widths(row, head_len);
        check_flags(row, "（空，0,1）");
        // Works on the remark after the cut, so breaks put in here do not count towards its 230.
        row[Field::bz] = with_line_breaks(row.text(Field::bz));
    }
    check_deduction_settings(rows, djlx, /*is_cflj=*/false, /*is_djhb=*/false);
    for (StoredRow& row : rows)
        check_rate(row, {});
}

/// A line without a buyer name belongs to the buyer above, if there is one, and takes its remark.
void continue_buyers(StoredRows& rows)
{
    // Points into `rows`, so the loop must not add or remove any.
    const StoredRow* named = nullptr;
    for (StoredRow& row : rows) {
        if (!is_blank(row[Field::gfmc])) {
            named = &row;
        } else if (named) {
            for (const Field field : buyer_fields)
                row[field] = (*named)[field];
            row[Field::bz] = (*named)[Field::bz];
        }
    }
}

} // namespace

// Takes the mapping by value because its titles are stripped here. The caller's copy keeps them as
// typed.
StoredRows read_custom_template(const Sheet& sheet, int sheet_row, Mapping mapping,
                                const Settings& settings)
{
    for (FieldRule& rule : mapping.rules)
        rule.title = strip(rule.title);
    const Columns columns = find_columns(sheet.row(sheet_row), mapping);
    // A fixed name is enough; the name need not come from a column.
    if (!mapping[Field::spmc].has_source())
        throw Refusal("商品名称列为空，此列为必填项目，请先进行补充。");

    StoredRows rows;
    rows.reserve(sheet.row_count());
    // With the titles in row 2, reading starts at row 3. Titles in the last row give an empty
    // list, not a refusal.
    for (int index = sheet_row + 1; index < sheet.row_count(); ++index) {
        if (std::optional<StoredRow> row = read_row(sheet, index, columns, mapping))
            rows.push_back(std::move(*row));
    }
    apply_fixed_values(rows, mapping);
    apply_patterns(rows, mapping);
    // Codes are dropped only if they came from a column; a fixed code stays even when code
    // matching is on.
    clean(rows, settings.is_match_spbm && !mapping[Field::spbm].title.isEmpty());
    fit_and_check(rows, settings.djlx);
    continue_buyers(rows);
    return rows;
}

} // namespace velmo
