/*
 * Runs a command and turns an exception into a message box and the result false. The public
 * overloads differ only in the `explain` function they pass to run(), which words every failure
 * but a Refusal.
 */
#include "ui/guard.h"

#include "core/error.h"
#include "ui/dialogs.h"

namespace velmo {

namespace {

bool run(QWidget* parent, const std::function<void()>& command,
         const std::function<QString(const std::exception&)>& explain)
{
    QString message;
    try {
        command();
        return true;
    } catch (const Refusal& refusal) {
        message = refusal.text();
    } catch (const std::exception& failure) {
        message = explain(failure);
    }
    // The box opens after the handlers have ended, so no exception is still being handled while
    // its event loop runs.
    msgbox(parent, message);
    return false;
}

} // namespace

bool guard(QWidget* parent, const QString& prefix, const std::function<void()>& command)
{
    return guard(parent, prefix, {}, command);
}

bool guard(QWidget* parent, const QString& prefix, const QString& suffix,
           const std::function<void()>& command)
{
    return run(parent, command, [&](const std::exception& failure) {
        return prefix + shown_text(failure) + suffix;
    });
}

bool guard(QWidget* parent, const std::function<void()>& command)
{
    return run(parent, command, describe);
}

} // namespace velmo
