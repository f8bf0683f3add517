#pragma once

/// The fixed names in the program folder, which is the working directory for the whole run.
namespace velmo::paths {

inline constexpr auto database = "data.db";
inline constexpr auto ini = "velmo.ini";
inline constexpr auto run_marker = "run_status.txt";
inline constexpr auto run_lock = "run_status.lock";
inline constexpr auto icon = "组件/velmo.ico";
inline constexpr auto translation = "组件/qt_zh_CN.qm";

inline constexpr auto simple_template = "清单模板-简易.xls";
inline constexpr auto full_template = "清单模板-完整.xls";
inline constexpr auto classification_file = "spfwssflbm.xml";
inline constexpr auto uncoded_names = "新商品名称.txt";

// The issuing program reads `imports`, moves each file to `backups` and answers in `results`.
inline constexpr auto imports = "导入文件";
inline constexpr auto backups = "备份文件";
inline constexpr auto results = "回写文件";
inline constexpr auto pool = "单张发票导入";

inline constexpr auto paper_history = "历史单张发票数据";
inline constexpr auto electronic_history = "历史单张电子发票数据";
inline constexpr auto backup_history = "历史备份文件";
inline constexpr auto result_history = "历史回写文件";

inline constexpr auto pdfs = "电子发票文件";
inline constexpr auto renamed_pdfs = "电子发票文件改名";
inline constexpr auto logs = "日志";
inline constexpr auto download_log = "日志/下载日志.txt";
inline constexpr auto mail_log = "日志/邮件日志.txt";

} // namespace velmo::paths
