#pragma once

#include "templates/live_table_model.h"
#include "templates/mapping.h"
#include "ui/window_context.h"

#include <QDialog>

#include <optional>

class Ui_mainWindow; // of template_dialog.ui, named after the context of its translations

namespace velmo {

/// The window in which a workbook of any layout is previewed, mapped and imported into `main`.
///
/// Its job runs on the main worker and reports to it even after it has been closed, so it may be
/// destroyed only while that worker is free, or together with it.
class Zdy_ReferenceDataDlg : public QDialog
{
    Q_OBJECT

public:
    /// `zdy_excel_path` is the workbook that an earlier dialog chose, if any.
    Zdy_ReferenceDataDlg(WindowContext& window, QString zdy_excel_path);
    ~Zdy_ReferenceDataDlg() override;

    const QString& zdy_excel_path() const { return m_zdy_excel_path; }

Q_SIGNALS:
    /// The import has rewritten `main`.
    void mysignal();

private:
    void set_up_tables();
    void get_config_from_database();
    void connect_widgets();

    void open_zdy_excel();
    void read_zdy_excel();
    void sheet_change_event();
    void row_change_event();
    void smart_model();
    void move_model(int base_c, int from_c, int to_c);
    void clear_model();
    void start_import();
    void show_result(const WorkerReport& report);

    /// Both throw a Refusal.
    void check_thread() const;
    void check_zdy_filepath() const;

    std::optional<Field> visible_field(int column) const;

    WindowContext& m_window;
    const std::unique_ptr<Ui_mainWindow> m_form;
    LiveTableModel m_zdy_custom_model{"custom_model"};
    LiveTableModel m_zdy_custom_excel{"custom_excel"};
    QString m_zdy_excel_path;
    /// What the spin boxes show. They also signal a change when Enter leaves them as they are.
    TitlePosition m_position;
    bool m_is_importing = false;
};

} // namespace velmo
