#pragma once

#include "net/smtp.h"
#include "ui/window_context.h"

#include <QMainWindow>

#include <memory>
#include <vector>

namespace velmo {

class Agreement;
class MainList;
class SettingsController;

/// The main window: a switchboard that owns the form, the main worker and the controllers.
class DirurQt : public QMainWindow, public WindowContext
{
    Q_OBJECT

public:
    /// Runs the start-up, which needs a ViewConnection and may throw StartAborted.
    explicit DirurQt(IniSettings ini, SmtpCall smtp = smtp_call);
    ~DirurQt() override;

    QWidget* widget() override { return this; }
    Ui_MainWindow& form() override { return *m_form; }
    const IniSettings& ini() const override { return m_ini; }
    const Settings& settings() const override;
    void get_config_from_interface() override;
    void set_default_buyer(const QString& name) override;
    void set_default_seller(const QString& name) override;
    bool agree_detect() override;
    void refuse_if_busy() const override { m_worker.refuse_if_busy(); }
    void start_job(Job job, ReportHandler handler) override;
    void main_fetchall() override;

    MainList& main_list() { return *m_main_list; }
    bool is_busy() const { return m_worker.is_busy(); }

Q_SIGNALS:
    /// The user, or a command, has switched from `page` to another tab.
    void page_left(QWidget* page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void my_init();
    void set_up_frame();
    void set_up_tabs();
    void tab_change();

    /// Makes a controller, which gets this window as its WindowContext.
    template <typename Controller, typename... Arguments>
    Controller& add_controller(Arguments&&... arguments);

    const IniSettings m_ini;
    const SmtpCall m_smtp;
    const std::unique_ptr<Ui_MainWindow> m_form;
    int m_current_tab_index = 0;
    Runthread m_worker;

    std::vector<std::shared_ptr<void>> m_controllers; ///< owns them, whatever their types
    SettingsController* m_settings = nullptr;
    MainList* m_main_list = nullptr;
    Agreement* m_agreement = nullptr;
};

} // namespace velmo
