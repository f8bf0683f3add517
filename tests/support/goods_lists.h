#pragma once

// Goods lists as workbooks, and the invoices made of them. Link goods_lists.

#include "workbook/cell.h"

#include <QStringList>

namespace velmo {

/// A code that list_codes() puts into the classification table, with the short name "纸制品".
inline constexpr auto paper_code = "1060105020000000000";

/// Fills the classification table with the codes of the samples, among them paper_code.
void list_codes();

/// A full template with a list in the notation of line_text.h. A line has the name "纸", the
/// code paper_code and the rate 0.13 unless it says otherwise; "-" is an empty cell.
CellRows full_template(const QString& list);

/// Writes it into the program folder.
void write_full_template(const QString& list);

/// Copies the two sample templates into the program folder.
void copy_sample_templates();

/// Likewise the sample classification file.
void copy_sample_classification();

/// The sums of the files in the import folder as an independent parser reads them, one text for
/// each file: "buyer lines amount tax".
QStringList import_file_totals();

} // namespace velmo
