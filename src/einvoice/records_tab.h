#pragma once

#include "einvoice/invoice_files.h"
#include "ui/window_context.h"

#include <QSqlQueryModel>

namespace velmo {

/// The list of the tab "电票下载发送", with its search and paging. It changes only when asked to.
class InvoiceRecordsTab : public QObject
{
public:
    explicit InvoiceRecordsTab(WindowContext& window);

    /// Throws a Refusal unless exactly one row is selected.
    InvoiceRecord selected_invoice() const;

private:
    enum class Turn { First, Previous, Next, Last, Typed };

    void invoice_tab_init();
    void connect_widgets();
    void select_invoice_row();
    void clear_select_invoice();
    void invoice_turn_page(Turn turn);
    void show_page(Turn turn);
    int target_page(Turn turn, int last_page) const;

    WindowContext& m_window;
    Ui_MainWindow& m_form;
    QSqlQueryModel m_invoice_model;
    int m_invoice_current_page = 1;
    bool m_has_widths = false;
};

} // namespace velmo
