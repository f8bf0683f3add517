/*
 * Connects the three buttons of the batch window to its worker and to the pool, and writes what
 * they report to the log.
 */
#include "batch/batch_window.h"

#include "batch/batch_run.h"
#include "core/error.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/log_view.h"
#include "ui_batch_window.h"

#include <QCloseEvent>

namespace velmo {

Piliang_DirurQt::Piliang_DirurQt(Sleep sleep)
    : m_worker(std::move(sleep))
{
    Ui::Piliang_Ui_MainWindow form;
    form.setupUi(this);
    // The form object is local, but its widgets are children of this window, so the pointer stays
    // valid.
    m_log = form.logBrowser;
    connect(form.pushButton, &QPushButton::clicked, this, &Piliang_DirurQt::begin_import);
    connect(form.pushButton1, &QPushButton::clicked, this, &Piliang_DirurQt::end_import);
    connect(form.pushButton2, &QPushButton::clicked, this, &Piliang_DirurQt::move_file);
}

void Piliang_DirurQt::closeEvent(QCloseEvent* event)
{
    // A run already told to stop does not keep the window open.
    if (!m_worker.is_busy())
        return;
    msgbox(this, "正在批量导入，请先点击结束。");
    event->ignore();
}

void Piliang_DirurQt::move_file()
{
    guard(this, "移动失败。\n", [this] {
        // Asks is_running, not is_busy: a stopped run may still be moving its file back into the
        // pool, which fill_pool empties.
        if (is_running())
            throw Refusal(busy_message);
        const bool is_filled =
            fill_pool([this](const QString& line) { logBrowser_insert(line + '\n'); });
        logBrowser_insert(is_filled ? "已将xml从“导入文件”移至“单张发票导入”。\n"
                                    : "“导入文件”中没有xml文件。\n");
    });
}

void Piliang_DirurQt::begin_import()
{
    guard(this, [this] { m_worker.start(std::bind_front(&Piliang_DirurQt::update2, this)); });
}

void Piliang_DirurQt::end_import()
{
    if (!m_worker.is_busy())
        return;
    update2("主动结束。");
    // Only sets the flag, so the message below can appear before the run has returned.
    m_worker.stop();
    msgbox(this, "结束运行。");
}

void Piliang_DirurQt::update2(const QString& msg)
{
    const QString line = msg + '\n';
    logBrowser_insert(line);
    // Progress and the run's last text both come through here; only trouble interrupts the
    // operator.
    if (line.startsWith(trouble_prefix))
        msgbox(this, line);
}

void Piliang_DirurQt::logBrowser_insert(const QString& text)
{
    append_to_log(*m_log, text);
}

} // namespace velmo
