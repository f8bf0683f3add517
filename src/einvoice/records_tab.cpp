#include "einvoice/records_tab.h"

#include "core/error.h"
#include "einvoice/record_pages.h"
#include "ui/form.h"
#include "ui/guard.h"

#include <QSqlRecord>

#include <array>

namespace velmo {

namespace {

struct Column
{
    const char* title;
    int width;
    bool is_shown;
};

/// Those of table `invoice`, in its order.
constexpr std::array<Column, 19> columns{{
    {"id", 0, false},         {"发票请求流水号", 100, true}, {"hash", 0, false},
    {"发票代码", 100, true},  {"发票号码", 70, true},        {"开票日期", 70, true},
    {"购方名称", 100, true},  {"购方税号", 100, true},       {"销方名称", 100, true},
    {"销方税号", 100, false}, {"金额", 80, false},           {"税额", 80, false},
    {"含税金额", 80, false},  {"邮箱", 100, true},           {"结果", 30, true},
    {"发送提示", 100, true},  {"手机", 90, false},           {"结果", 30, false},
    {"发送提示", 100, false},
}};

} // namespace

InvoiceRecordsTab::InvoiceRecordsTab(WindowContext& window)
    : m_window(window)
    , m_form(window.form())
{
    invoice_tab_init();
    connect_widgets();
}

InvoiceRecord InvoiceRecordsTab::selected_invoice() const
{
    const QModelIndexList rows = m_form.invoice_tableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        throw Refusal("未选中任何行。");
    if (rows.size() > 1)
        throw Refusal("不支持多行，请选择1行。");

    const QSqlRecord record = m_invoice_model.record(rows.first().row());
    const auto text = [&](const char* column) { return record.value(column).toString(); };
    return {.fpqqlsh = text("fpqqlsh"),
            .invoice_code = text("invoice_code"),
            .invoice_number = text("invoice_number"),
            .buyer_name = text("buyer_name"),
            .email = text("email")};
}

void InvoiceRecordsTab::invoice_tab_init()
{
    // Both start at today, set as dates, whatever form the system shows dates in.
    m_form.dateEdit->setDate(QDate::currentDate());
    m_form.dateEdit_2->setDate(m_form.dateEdit->date());

    QTableView& view = *m_form.invoice_tableView;
    view.setModel(&m_invoice_model);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionMode(QAbstractItemView::ContiguousSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setWordWrap(false);
    view.setTextElideMode(Qt::ElideMiddle); // the numbers differ only at their ends
    invoice_turn_page(Turn::First);
}

void InvoiceRecordsTab::connect_widgets()
{
    const auto turn_on = [this](auto* widget, auto signal, Turn turn) {
        connect(widget, signal, this, [this, turn] { invoice_turn_page(turn); });
    };
    turn_on(m_form.pushButton_4, &QPushButton::clicked, Turn::First);
    turn_on(m_form.lineEdit_8, &QLineEdit::returnPressed, Turn::First);
    turn_on(m_form.pushButton_34, &QPushButton::clicked, Turn::First);
    turn_on(m_form.pushButton_32, &QPushButton::clicked, Turn::Previous);
    turn_on(m_form.pushButton_33, &QPushButton::clicked, Turn::Next);
    turn_on(m_form.pushButton_35, &QPushButton::clicked, Turn::Last);
    turn_on(m_form.spinBox, qOverload<int>(&QSpinBox::valueChanged), Turn::Typed);

    connect(m_form.pushButton_31, &QPushButton::clicked, this,
            &InvoiceRecordsTab::select_invoice_row);
    connect(m_form.pushButton_36, &QPushButton::clicked, this,
            &InvoiceRecordsTab::clear_select_invoice);
}

void InvoiceRecordsTab::select_invoice_row()
{
    m_form.invoice_tableView->selectAll();
}

void InvoiceRecordsTab::clear_select_invoice()
{
    m_form.invoice_tableView->clearSelection();
}

void InvoiceRecordsTab::invoice_turn_page(Turn turn)
{
    guard(m_window.widget(), [&] { show_page(turn); });
}

void InvoiceRecordsTab::show_page(Turn turn)
{
    const RecordFilter filter{.first_day = m_form.dateEdit->date(),
                              .last_day = m_form.dateEdit_2->date(),
                              .buyer = m_form.lineEdit_8->text()};
    const int last_page = std::max(count_record_pages(filter), 1);
    m_form.label_16->setText('/' + QString::number(last_page));
    const int page = target_page(turn, last_page);
    if (page > last_page)
        throw Refusal("页码错误。");

    load_record_page(m_invoice_model, filter, page);
    m_invoice_current_page = page;
    const QSignalBlocker no_second_load(m_form.spinBox);
    m_form.spinBox->setValue(page);

    // The model has its columns only from the first load on; later widths are the user's.
    for (int index = 0; const Column& column : columns) {
        m_invoice_model.setHeaderData(index, Qt::Horizontal, column.title);
        if (!m_has_widths)
            m_form.invoice_tableView->setColumnWidth(index, column.width);
        m_form.invoice_tableView->setColumnHidden(index++, !column.is_shown);
    }
    m_has_widths = true;
}

int InvoiceRecordsTab::target_page(Turn turn, int last_page) const
{
    switch (turn) {
    case Turn::First:
        return 1;
    case Turn::Previous:
        return std::max(m_invoice_current_page - 1, 1);
    case Turn::Next:
        return std::min(m_invoice_current_page + 1, last_page);
    case Turn::Last:
        return last_page;
    case Turn::Typed:
        break;
    }
    return m_form.spinBox->value();
}

} // namespace velmo
