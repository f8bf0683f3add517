#pragma once

#include <QMessageBox>
#include <QString>

#include <optional>

// The small modal dialogs of all windows. Each runs an event loop, so a worker's reports arrive
// while it is open. The boxes show plain text, because names and servers' replies reach them.

namespace velmo {

/// Tells the user something.
void msgbox(QWidget* parent, const QString& info);

/// Asks before something is deleted, with the buttons Yes and No. Closing the box means no.
bool confirm_deletion(QWidget* parent, const QString& question = "确定要删除所有记录?");

/// Any other box. Returns the button that was pressed.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok);

/// Asks a question with the buttons "是" and "否". Closing the box means no.
bool confirm(QWidget* parent, const QString& title, const QString& question,
             QMessageBox::Icon icon = QMessageBox::Warning);

/// Ask for one line, or several. Nothing when the user cancels.
std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                const QString& text = {});
std::optional<QString> ask_lines(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text = {});

inline constexpr auto workbook_filter = "Excel Files (*.xls *.xlsx)";

/// Ask for a path, beginning at the folder or file `start`. Empty when the user cancels.
QString ask_file_to_open(QWidget* parent, const QString& title, const QString& start,
                         const QString& filter);
QString ask_file_to_save(QWidget* parent, const QString& title, const QString& start,
                         const QString& filter);

/// Only for the window's thread; a job sends ReportCode::Clipboard.
void set_clipboard(const QString& text);

} // namespace velmo
