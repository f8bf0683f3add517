/*
 * Opens the batch window from the main window's button and keeps it alive.
 */
#include "batch/batch_launcher.h"

#include "core/error.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

BatchLauncher::BatchLauncher(WindowContext& window)
    : m_window(window)
{
    connect(window.form().batch_pushButton, &QPushButton::clicked, this,
            &BatchLauncher::piliang_gui);
}

void BatchLauncher::refuse_if_running() const
{
    if (m_piliang_gui && m_piliang_gui->is_running())
        throw Refusal(busy_message);
}

void BatchLauncher::piliang_gui()
{
    guard(m_window.widget(), "piliang_gui error:", [this] {
        if (!m_window.agree_detect())
            return;
        // Has to precede the assignment below, which destroys the previous window and with it the
        // worker of a run. A stopped run that has not returned yet counts as running too.
        refuse_if_running();
        m_piliang_gui = std::make_unique<Piliang_DirurQt>();
        m_piliang_gui->show();
    });
}

} // namespace velmo
