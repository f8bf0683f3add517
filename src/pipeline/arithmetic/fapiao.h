#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"

// The invoice calculator: rows in, rows out. What the user has to put right in the list is thrown
// as a Refusal; a number that cannot be read, divided by or rounded, as an Error.

namespace velmo::fapiao {

// A deduction needs an invoice to itself. Import and output refuse in the same words.
inline constexpr auto mixed_deduction_message =
    "差额征税发票开具不应与其他项目混开。\n"
    "如果扣除额大于0，则此单据只能有1行商品明细。\n"
    "如果误填到“扣除额”列，则需要清空“扣除额”列的内容。\n"
    "请修改好模板之后，再次导入。";
inline constexpr auto split_deduction_message =
    "模板中包含扣除额，则自动拆分累加，必须设置为：不勾选。";

/// Completes and checks every line: the third of quantity, price and amount, then tax, discount
/// and line number. A line without a buyer continues the one above. A line that gives its amount
/// alone comes back with a quantity of 0.
InvoiceRows calculate(const StoredRows& rows, const Settings& settings);

/// The same for lines that have been calculated before and so have a rate, such as merged ones.
InvoiceRows calculate(InvoiceRows rows, const Settings& settings);

/// The line's `dj` as the issuing programs take it: with 18 places, or on an electronic invoice
/// with 6 where these reproduce the amount.
Decimal rounded_price(const InvoiceRow& line, InvoiceKind kplx);

/// By how much the line's tax falls short of the tax on its amount as billed.
Decimal row_se_cha(const InvoiceRow& line);
/// The same where the amount is billed as `je_in_cents`.
Decimal row_se_cha(const InvoiceRow& line, const Decimal& je_in_cents);

/// Whether the issuing program accepts an invoice whose lines' row_se_cha() add up to this.
bool is_tolerated(const Decimal& djh_se_cha, IssuingProgram kprj);

/// Gives every line a buyer name, a document number and the joined remarks of its document.
StoredRows add_bz(StoredRows rows);

/// Joins a buyer's lines of the same goods, rate and price (to `hbsw` places) into the first of
/// them, across documents. The amounts of a joined line are 0 until it is calculated again.
InvoiceRows merge(InvoiceRows rows, int hbsw, PriceType djlx);

/// Lays calculated lines, each with a quantity, out into invoices within the bounds and the line
/// limit, and cuts the lines that do not fit. Ids, invoices and their lines are numbered from 1.
InvoiceRows chaifen(const InvoiceRows& rows, const Settings& settings);

} // namespace velmo::fapiao
