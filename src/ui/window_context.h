#pragma once

#include "core/ini_settings.h"
#include "core/settings.h"
#include "ui/runthread.h"

class QWidget;
class Ui_MainWindow;

namespace velmo {

/// What the main window offers to the controllers of its tabs. It outlives them.
class WindowContext
{
public:
    virtual ~WindowContext() = default;

    /// The window itself, as the parent of dialogs and models.
    virtual QWidget* widget() = 0;
    /// Its widgets; include ui/form.h.
    virtual Ui_MainWindow& form() = 0;

    virtual const IniSettings& ini() const = 0;
    /// The settings as of the last save. A job takes a copy.
    virtual const Settings& settings() const = 0;

    /// Saves the settings that the widgets show. It reports its own failure, and settings()
    /// follows the widgets even then.
    virtual void get_config_from_interface() = 0;

    /// Store the name and then show it. They throw, and change nothing, when the write fails.
    virtual void set_default_buyer(const QString& name) = 0;
    virtual void set_default_seller(const QString& name) = 0;

    /// Whether the usage agreement is accepted; if not, the user is told so.
    virtual bool agree_detect() = 0;

    /// Throws a Refusal while the main worker has a job. All jobs that write `main` or `invoice`
    /// run on that worker, so no two of them ever meet.
    virtual void refuse_if_busy() const = 0;

    /// Starts a job on the main worker, or refuses if it is busy. `handler` runs in a guard, and
    /// for the final report the worker is free again.
    virtual void start_job(Job job, ReportHandler handler) = 0;

    /// Shows the current content of `shadow` in the main list. Throws when it cannot be read.
    virtual void main_fetchall() = 0;
};

} // namespace velmo
