#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// No exception may pass through Qt's event loop, so every slot runs its work in a guard.

namespace velmo {

/// Runs `command` and tells whether it succeeded. A Refusal is shown bare, and the text of any
/// other failure behind `prefix`, which may be empty.
bool guard(QWidget* parent, const QString& prefix, const std::function<void()>& command);

/// The same with a text behind the failure's too.
bool guard(QWidget* parent, const QString& prefix, const QString& suffix,
           const std::function<void()>& command);

/// The same for a command without a prefix of its own: a failure is shown by describe().
bool guard(QWidget* parent, const std::function<void()>& command);

} // namespace velmo
