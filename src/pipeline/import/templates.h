#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"
#include "core/worker_report.h"
#include "workbook/sheet.h"

#include <QStringList>

// The readers of the two fixed goods-list templates. They throw a Refusal for a bad list.

namespace velmo {

inline constexpr auto full_sheet_name = "完整模板";
inline constexpr auto simple_sheet_name = "简易模板";

QStringList full_titles();
QStringList simple_titles();

/// Both take the lines below the title row, and do not look at the titles.
StoredRows read_full_template(const Sheet& sheet, const Settings& settings, const Reporter& report);
StoredRows read_simple_template(const Sheet& sheet, const Settings& settings);

} // namespace velmo
