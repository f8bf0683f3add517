/*
 * Wraps the arithmetic stages that calculate, merge and split rows, and guards what they need.
 * Merging and splitting first refuse a list with a zero quantity, and document numbers are
 * compared in their padded form.
 */
#include "pipeline/organize/documents.h"

#include "core/error.h"
#include "core/text.h"
#include "pipeline/arithmetic/fapiao.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

void require_quantities(const InvoiceRows& rows)
{
    if (std::ranges::any_of(rows, &Decimal::is_zero, &InvoiceRow::sl)) {
        throw Refusal("【参数错误】当同时存在：带数量单价，和不带数量单价的数据时，\n"
                      "不能勾选“自动拆分累加/合并舍位”，请去掉勾选，再导入。");
    }
}

} // namespace

InvoiceRows calculate_lines(StoredRows rows, const Settings& settings)
{
    if (settings.is_cflj)
        rows = fapiao::add_bz(std::move(rows));
    return fapiao::calculate(rows, settings);
}

InvoiceRows merge_lines(InvoiceRows rows, const Settings& settings)
{
    require_quantities(rows);
    return fapiao::calculate(fapiao::merge(std::move(rows), settings.hbsw, settings.djlx),
                             settings);
}

InvoiceRows split_documents(const InvoiceRows& rows, const Settings& settings)
{
    require_quantities(rows);
    return fapiao::chaifen(rows, settings);
}

QString padded_number(const QString& djh, int length)
{
    // "5" with length 3 gets two zeros and becomes "005". For a longer number the difference is
    // negative, and max makes it no zeros at all.
    return QString(std::max(length - character_count(djh), 0), '0') + djh;
}

void check_document_numbers(const InvoiceRows& rows, int length)
{
    std::set<QString> seen;
    for (const DocumentRun document : document_runs(std::span(rows))) {
        const QString& djh = document.front().djh;
        // With length 3, "5" and "005" clash; with the default 0, numbers are compared as written.
        if (!seen.insert(padded_number(djh, length)).second)
            throw Refusal("导入失败。\n原因：在模板中，存在重复的单据号:" + quoted(djh)
                          + "。\n请检查修改。");
    }
}

} // namespace velmo
