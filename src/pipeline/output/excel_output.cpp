/*
 * Writes each document of a paper invoice list to a workbook named after its number, and returns a
 * message with the totals. The list is checked in full before the old workbooks are removed, so a
 * refused list leaves them in place. After that the documents are saved one by one, and a failure
 * is reported only when all have been tried.
 */
#include "core/file_moves.h"
#include "pipeline/organize/documents.h"
#include "pipeline/output/checks.h"
#include "pipeline/output/output.h"
#include "pipeline/totals.h"
#include "workbook/writer.h"

#include <QDir>

namespace velmo {

namespace {

QString workbook_name(const QString& djh)
{
    return "纸质票清单-" + djh + ".xls";
}

// line_row fills the same 21 columns in the same order, so a change to one needs the same change
// in the other.
CellRow title_row()
{
    return {"序号",
            "货物或应税劳务、服务名称",
            "计量单位",
            "规格型号",
            "数量",
            "金额",
            "税率",
            "商品税目",
            "折扣金额",
            "税额",
            "折扣税额",
            "折扣率",
            "单价",
            "价格方式",
            "税收分类编码版本号",
            "税收分类编码",
            "企业商品编码",
            "使用优惠政策标识",
            "零税率标识",
            "优惠政策说明",
            "中外合作油气田标识"};
}

Cell policy_flag(const InvoiceRow& row)
{
    // A rate of 0.01 sets the flag whatever the row says. Otherwise an empty flag becomes 0.
    if (row.slv == Decimal("0.01"))
        return "1";
    return row.syyhzcbz.isEmpty() ? Cell("0") : Cell(row.syyhzcbz.toInt());
}

CellRow line_row(int number, const InvoiceRow& row, const Settings& settings)
{
    // Amount, unit price and price mode have to switch together, or the mode would not describe
    // the numbers beside it.
    const bool with_tax = settings.djlx == PriceType::WithTax;
    // A discount of 10.00 at 0.13 gives 1.30. One of 0.03 gives 0.0039, which rounds to zero and
    // leaves the cell empty.
    const Decimal zk_se = my_round(row.zk * row.slv);
    return {number,
            row.spmc,
            row.jldw,
            row.ggxh,
            row.sl.to_double(),
            (with_tax ? row.hsje : row.je).to_double(),
            row.slv.to_double(),
            {},
            row.zk.to_double(),
            row.se.to_double(),
            zk_se.is_zero() ? Cell() : zk_se.to_double(),
            {},
            with_tax ? Cell(row.hsdj.to_double()) : row.dj.plain_text(),
            with_tax ? "1" : "0",
            settings.spbm_bbh,
            row.spbm,
            {},
            policy_flag(row),
            row.lslbz,
            row.yhzcsm,
            "0"};
}

bool save_excel_data(DocumentRun document, const Settings& settings)
{
    CellRows data{title_row()};
    // `data` already holds the title row, so its size is 1 for the first line and the numbers
    // start there.
    for (const InvoiceRow& row : document)
        data.push_back(line_row(int(data.size()), row, settings));
    try {
        write_excel(workbook_name(document.front().djh), "纸质清单模板", data);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void remove_old_workbooks()
{
    try {
        // The name with an asterisk serves as the filter, so workbooks of documents that are no
        // longer in the list go too.
        for (const QString& name :
             QDir().entryList({workbook_name("*")}, QDir::Files | QDir::CaseSensitive))
            remove_file(name);
    } catch (const Error&) {
        throw Refusal("请先关闭“纸质票清单-”开头的excel文件。再重试。");
    }
}

InvoiceRows checked_list(Database& database, const Settings& settings)
{
    constexpr int advice_indent = 9;
    InvoiceRows rows = read_list(database);
    check_filled(rows, Field::djh);
    check_filled(rows, Field::spmc);
    check_codes_present(database, rows, advice_indent);
    if (has_deduction(rows))
        throw Refusal("生成失败：存在扣除额，不支持excel。请点击“生成xml”。\n");
    check_rates_and_limit(database, rows, settings);
    // The number becomes part of the workbook's name.
    check_file_name_characters(rows);
    check_document_numbers(rows); // one workbook would replace the other
    return rows;
}

} // namespace

QString gen_fp_excel(const Settings& settings)
{
    if (settings.kplx != InvoiceKind::Paper) {
        throw Refusal(
            QString("生成纸质票清单excel失败。\n原因：开票类型为：%1。此功能仅支持：专普。\n"
                    "解决办法：如果开的是纸质票，请修改开票类型：专普。\n"
                    "如果开的是电子票，请使用“生成xml”。")
                .arg(settings.kplx == InvoiceKind::Purchase ? "收购" : "电子"));
    }

    Database database;
    const InvoiceRows rows = checked_list(database, settings);
    remove_old_workbooks();

    bool is_complete = true;
    // The operator &= does not short-circuit: the remaining documents are still saved after one
    // has failed.
    for (const DocumentRun document : document_runs(std::span(rows)))
        is_complete &= save_excel_data(document, settings);
    const QString pattern = workbook_name("单据号");
    if (!is_complete) {
        throw Refusal("生成纸质票excel模板失败。\n可能原因：表格\"" + pattern
                      + "\"已打开。\n解决方法：请关闭后重试。");
    }
    return QString("已生成纸质票清单excel:\n%1\nexcel文件位置：%2\n已替换历史文件。")
        .arg(fp_sum_msg(read_totals(database, settings.djlx)), pattern);
}

} // namespace velmo
