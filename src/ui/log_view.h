#pragma once

#include <QTextEdit>

namespace velmo {

/// Adds plain text at the very end, whatever the user has selected, and scrolls there.
inline void append_to_log(QTextEdit& log, const QString& text)
{
    log.moveCursor(QTextCursor::End);
    log.insertPlainText(text);
    log.ensureCursorVisible();
}

} // namespace velmo
