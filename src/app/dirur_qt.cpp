/*
 * Builds the main window and passes the controllers' requests on to whichever part answers them.
 * Construction sets up the form, then the settings, then the tabs, and each controller receives
 * the window as its context. Jobs go to the single worker, and their reports return through a
 * guarded handler. Closing saves the settings and removes the run marker.
 */
#include "app/dirur_qt.h"

#include "app/about_tab.h"
#include "app/agreement.h"
#include "app/custom_import.h"
#include "app/list_import.h"
#include "app/list_output.h"
#include "app/main_list.h"
#include "app/option_boxes.h"
#include "app/settings_controller.h"
#include "app/startup.h"
#include "batch/batch_launcher.h"
#include "core/file_moves.h"
#include "einvoice/delivery_tab.h"
#include "einvoice/records_tab.h"
#include "einvoice/settings_tab.h"
#include "libraries/classification_tab.h"
#include "libraries/customer_tab.h"
#include "libraries/product_tab.h"
#include "ui/dialogs.h"
#include "ui/documents.h"
#include "ui/focus_chain.h"
#include "ui/form.h"
#include "ui/guard.h"

#include <QCloseEvent>
#include <QFileInfo>

#include <utility>

namespace velmo {

namespace {

constexpr QColor window_colour(159, 195, 245);

} // namespace

DirurQt::DirurQt(IniSettings ini, SmtpCall smtp)
    : m_ini(std::move(ini))
    , m_smtp(std::move(smtp))
    , m_form(std::make_unique<Ui_MainWindow>())
{
    m_form->setupUi(this);
    set_focus_chain(*m_form);
    my_init();
}

DirurQt::~DirurQt()
{
    // The widgets outlive this object's members, and the tabs change as their pages go.
    m_form->tabWidget->blockSignals(true);
    // Taken from the back one at a time, since a vector does not promise to destroy its elements
    // in reverse order.
    while (!m_controllers.empty()) // a controller may use those made before it
        m_controllers.pop_back();
}

// shared_ptr<void> remembers how to delete the real type. The returned reference stays valid when
// the vector grows, because only the pointers move.
template <typename Controller, typename... Arguments>
Controller& DirurQt::add_controller(Arguments&&... arguments)
{
    const auto controller =
        std::make_shared<Controller>(*this, std::forward<Arguments>(arguments)...);
    m_controllers.push_back(controller);
    return *controller;
}

// The order matters: settings() and the default setters go through m_settings, so it is made
// before the tabs. m_main_list and m_agreement stay null until set_up_tabs(), so main_fetchall()
// and agree_detect() must not be called earlier.
void DirurQt::my_init()
{
    claim_run_marker(this);
    set_up_frame();
    if (!QFileInfo::exists(paths::translation))
        msgbox(this, "依赖文件不存在：qt_zh_CN.qm。");
    reset_goods_tables(this);

    m_settings = &add_controller<SettingsController>();
    m_settings->start();
    set_up_tabs(); // after the load, which must not set off their slots
    connect(m_form->tabWidget, &QTabWidget::currentChanged, this, &DirurQt::tab_change);
}

void DirurQt::set_up_frame()
{
    const QString contact = m_ini.my_soft_qq.isEmpty() ? "" : "QQ" + m_ini.my_soft_qq;
    setWindowTitle(QStringList{my_soft_name, my_soft_version, contact}.join(' '));

    QPalette colours;
    colours.setColor(backgroundRole(), window_colour);
    setPalette(colours);
    // A header would fill what its sections leave free with the window's colour.
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    for (QHeaderView* header : findChildren<QHeaderView*>())
        header->setPalette(colours);

    // The totals of a list can be longer than the window is wide.
    connect(m_form->statusbar, &QStatusBar::messageChanged, m_form->statusbar,
            &QWidget::setToolTip);

    m_form->generate_excel_pushButton->hide();
    m_form->help_textBrowser->setHtml(read_document("help.html"));
}

/// Each controller sets up its widgets and connects them.
void DirurQt::set_up_tabs()
{
    // Controllers that others take as arguments come first: the product tab before the
    // classification tab, the three libraries and the main list before ListImport, and the records
    // and settings tabs before delivery. The destructor relies on this order as well.
    m_main_list = &add_controller<MainList>();
    m_agreement = &add_controller<Agreement>();
    add_controller<OptionBoxes>();
    auto& customers = add_controller<CustomerTab>();
    auto& products = add_controller<ProductTab>();
    auto& classification = add_controller<ClassificationTab>(products);
    auto& list_import =
        add_controller<ListImport>(*m_main_list, LibraryTabs{customers, products, classification});
    m_settings->show_lists_with([&list_import] { list_import.refresh_lists(); });
    add_controller<CustomImport>(list_import, classification);
    auto& batch = add_controller<BatchLauncher>();
    add_controller<ListOutput>(batch);
    add_controller<AboutTab>();

    auto& invoice_records = add_controller<InvoiceRecordsTab>();
    auto& invoice_settings = add_controller<InvoiceSettingsTab>(m_smtp);
    add_controller<InvoiceDeliveryTab>(invoice_records, invoice_settings);
    connect(this, &DirurQt::page_left, &invoice_settings, &InvoiceSettingsTab::page_left);
}

void DirurQt::tab_change()
{
    // exchange() stores the new index and returns the old one. On a switch from tab 0 to tab 2,
    // the signal carries the page of tab 0 and the member becomes 2.
    const int previous = std::exchange(m_current_tab_index, m_form->tabWidget->currentIndex());
    Q_EMIT page_left(m_form->tabWidget->widget(previous));
}

void DirurQt::closeEvent(QCloseEvent* event)
{
    m_settings->save_unasked();
    // Guarded, so that a marker that cannot be removed is reported and the window still closes.
    guard(this, "删除启动记录文件失败，原因：", [] { remove_file(paths::run_marker); });
    event->accept();
}

const Settings& DirurQt::settings() const
{
    return m_settings->settings();
}

void DirurQt::get_config_from_interface()
{
    m_settings->get_config_from_interface();
}

void DirurQt::set_default_buyer(const QString& name)
{
    m_settings->set_default_buyer(name);
}

void DirurQt::set_default_seller(const QString& name)
{
    m_settings->set_default_seller(name);
}

bool DirurQt::agree_detect()
{
    return m_agreement->agree_detect();
}

// The handler moves into a wrapper that lives as long as the worker needs it. The guard keeps an
// exception thrown by the handler from escaping into the event loop.
void DirurQt::start_job(Job job, ReportHandler handler)
{
    m_worker.start_job(std::move(job),
                       [this, handler = std::move(handler)](const WorkerReport& report) {
                           guard(this, [&] { handler(report); });
                       });
}

void DirurQt::main_fetchall()
{
    m_main_list->main_fetchall();
}

} // namespace velmo
