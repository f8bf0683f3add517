/*
 * Reads the full template into rows that are ready to be stored. Each sheet row is read and
 * cleaned by itself, then remarks are fitted and the other texts cut, and only then is the list
 * checked as a whole. Odd tax number lengths merely lead to a notice, whereas the other checks
 * throw and end the import. Buyers are carried down last, when each line has been checked with its
 * own values.
 */
#include "core/text.h"
#include "pipeline/import/cleaning.h"
#include "pipeline/import/templates.h"

#include <QVector>

#include <algorithm>

namespace velmo {

namespace {

constexpr int max_listed_tax_numbers = 10;

StoredRow read_row(const Sheet& sheet, int index)
{
    StoredRow row = blank_row();
    int column = 0;
    // Cells are matched to fields by position alone, so the sheet's columns must follow
    // `data_fields`, the order that full_titles() also gives.
    for (const FieldInfo& info : data_fields) {
        Cell cell = sheet.cell(index, column++);
        if (info.field == Field::slv)
            cell = cleaned_rate(cell);
        if (!read_field(row, info.field, cell))
            throw bad_cell("完整/自定义模板", info.title, cell);
    }
    remove_category_prefix(row);
    remove_characters(row, is_special_character);
    return row;
}

/// A remark is never cut: it may hold what the buyer needs to accept the invoice.
void fit_remark(StoredRow& row, const Settings& settings)
{
    const int limit = settings.kplx == InvoiceKind::Electronic ? 230 : 240;
    const QString given = row.text(Field::bz);
    const QString stripped = with_line_breaks(strip(given));
    if (my_len(stripped) > limit) {
        throw Refusal(
            QString("导入失败。\n原因：备注超过限定的长度%1字节，请删减后再导入。\n备注内容：\n%2")
                .arg(QString::number(limit), quoted(stripped)));
    }
    // Counts two bytes for every character: with the limit of 230, a remark of 115 characters can
    // keep its outer blanks and one of 116 loses them. Outside 航信, a line break also costs the
    // blanks.
    const bool loses_blanks =
        2 * character_count(stripped) > limit
        || (settings.kprj != IssuingProgram::Hangxin && stripped.contains('\n'));
    row[Field::bz] = loses_blanks ? stripped : with_line_breaks(given);
}

void check_line(const StoredRow& row)
{
    if (is_filled(row[Field::kce])
        && (is_filled(row[Field::zk]) || is_filled(row[Field::hszk])
            || is_filled(row[Field::zklv])))
        throw Refusal("【导入失败】如果填了扣除额，则折扣必须为0。");

    const QString gfsh = row.text(Field::gfsh);
    // An empty number passes. Whole code points are tested, so a character stored as a surrogate
    // pair is judged as one.
    if (!std::ranges::all_of(gfsh.toUcs4(),
                             [](uint code) { return QChar::isLetterOrNumber(code); }))
        throw Refusal("税号" + quoted(gfsh) + "的内容不正确，税号必须是字母或数字。");

    check_flags(row, "【空，0,1】");
}

QString length_warning(const QStringList& tax_numbers)
{
    return QString("税号长度不正确，合理范围为：%1。\n部分长度错误的税号如下：\n%2\n"
                   "如果税号检查正确，可忽略此提示。")
        .arg(tax_number_lengths, quoted(tax_numbers.mid(0, max_listed_tax_numbers)).join('\n'));
}

/// A line without a buyer name has the buyer of the line above.
void continue_buyers(StoredRows& rows)
{
    // Going downwards, the line above is already complete, so one buyer reaches through several
    // nameless lines. Every field of `buyer_fields` is replaced, even one that the line filled
    // itself.
    for (std::size_t index = 1; index < rows.size(); ++index) {
        if (!is_blank(rows[index][Field::gfmc]))
            continue;
        for (const Field field : buyer_fields)
            rows[index][field] = rows[index - 1][field];
    }
}

} // namespace

QStringList full_titles()
{
    QStringList titles;
    for (const FieldInfo& info : data_fields)
        titles << info.title;
    return titles;
}

StoredRows read_full_template(const Sheet& sheet, const Settings& settings, const Reporter& report)
{
    StoredRows rows = read_named_rows(sheet, read_row);

    const std::vector<FieldWidth> widths = field_widths(settings);
    QStringList odd_tax_numbers;
    for (StoredRow& row : rows) {
        if (const QString gfsh = row.text(Field::gfsh); !has_tax_number_length(gfsh))
            odd_tax_numbers << gfsh; // before the cut, which would hide a long one
        fit_remark(row, settings);
        // The widths do not include `bz`, so the fitted remark stays whole.
        cut_to_widths(row, widths);
    }

    std::ranges::for_each(rows, check_line);
    check_deduction_settings(rows, settings.djlx, settings.is_cflj, settings.is_djhb);
    if (!odd_tax_numbers.isEmpty())
        report({ReportCode::Notice, length_warning(odd_tax_numbers)});
    check_numbered_rates(rows);
    // Done after the length check, so an odd tax number is listed for the line that gives it and
    // not again for the lines that inherit it.
    continue_buyers(rows);
    return rows;
}

} // namespace velmo
