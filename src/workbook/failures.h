#pragma once

#include "core/error.h"

/// What the user is told about a workbook that cannot be read or written.
namespace velmo::workbook::failures {

inline constexpr auto foreign = "不是可读取的Excel工作簿，请用Excel或WPS另存为xls或xlsx文件。";
inline constexpr auto damaged = "工作簿已损坏或不完整。";
inline constexpr auto encrypted = "工作簿已加密，请先取消密码。";
inline constexpr auto too_large = "工作簿过大，无法读取。";
inline constexpr auto stray_cell = "工作表范围过大（%1行，%2列），请删除数据区域以外的内容。";
inline constexpr auto wrong_code_page = "工作簿中的文字不符合其编码%1。";
inline constexpr auto no_such_sheet = "工作簿中没有此工作表：%1";

inline constexpr auto bad_sheet_name = "工作表名称无效：%1";
inline constexpr auto beyond_grid = "数据超出了此文件格式的上限（%1行，%2列）。";
inline constexpr auto bad_cell = "第%1行第%2列的内容过长或不是有效的数字。";
inline constexpr auto not_written = "无法生成工作簿。";

} // namespace velmo::workbook::failures
