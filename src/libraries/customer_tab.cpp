#include "libraries/customer_tab.h"

#include "core/error.h"
#include "libraries/buyer_parser.h"
#include "libraries/customer_lists.h"
#include "libraries/library_workbooks.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

namespace {

RowId store_buyer(const QStringList& details)
{
    Database database;
    Transaction transaction(database); // a locked database speaks for itself
    try {
        replace_rows(database, customer_library(), customer_library().fields,
                     {Values(details.begin(), details.end())});
    } catch (const Error&) {
        throw Refusal("添加失败。可能是购方名称重复，请先删除旧的数据。");
    }
    transaction.commit();
    return database.last_insert_id();
}

} // namespace

CustomerTab::CustomerTab(WindowContext& context)
    : LibraryTab(context, *context.form().khbm_tableView, customer_library())
{
    const Ui_MainWindow& form = context.form();
    connect(form.pushButton_8, &QPushButton::clicked, this, &CustomerTab::add_khbm);
    connect(form.pushButton_9, &QPushButton::clicked, this, &CustomerTab::search);
    connect(form.pushButton_5, &QPushButton::clicked, this, &CustomerTab::set_default_buyer);
    connect(form.pushButton_6, &QPushButton::clicked, this, &CustomerTab::set_default_seller);
    connect(form.pushButton_10, &QPushButton::clicked, this, &CustomerTab::export_khbm_excel);
    connect(form.pushButton_11, &QPushButton::clicked, this, &CustomerTab::import_khbm_excel);
    connect(form.pushButton_12, &QPushButton::clicked, this, &CustomerTab::smart_add_row_khbm);
    connect(form.pushButton_13, &QPushButton::clicked, this, &CustomerTab::add_row);
    connect(form.pushButton_14, &QPushButton::clicked, this, &CustomerTab::delete_row);
    connect(form.pushButton_15, &QPushButton::clicked, this, &CustomerTab::delete_all);
    // An empty view would pass for an empty library: a table that cannot be read is told, and the
    // window's start goes on with the other tabs.
    guard(window().widget(), "", [this] { khbm_fetchall(); });
}

void CustomerTab::add_khbm()
{
    import_list({.dialog_title = "请选择:客户编码文件",
                 .wrong_extension_message = "格式错误，客户编码文件应为txt、xml格式。",
                 .read_text = read_hx_khbm,
                 .read_xml = read_bw_khbm});
}

void CustomerTab::import_khbm_excel()
{
    guard(window().widget(), "importExcel error:", "\n", [this] {
        const QString path = ask_workbook_to_import("请选择客户编码Excel模板文件");
        if (path.isEmpty())
            return;
        import_customer_workbook(path);
        khbm_fetchall();
        tell("导入Excel成功，已去除重复项。\n如有重复，则替换。");
    });
}

void CustomerTab::export_khbm_excel()
{
    guard(window().widget(), "addbwkhbm error:", "\n", [this] { export_workbook(); });
}

void CustomerTab::smart_add_row_khbm()
{
    guard(window().widget(), "", [this] {
        const std::optional<QString> pasted =
            ask_lines(window().widget(), "智能添加客户信息",
                      "请输入客户信息，可自动提取名称，税号，地址电话，银行账号。");
        if (!pasted || pasted->isEmpty())
            return;
        const QStringList details = parse_buyer(*pasted).texts();
        show_new_row(store_buyer(details));
        tell("添加成功，请检查填写是否正确：\n" + details.join('\n'));
    });
}

void CustomerTab::set_default_buyer()
{
    set_default("购方", &WindowContext::set_default_buyer);
}

void CustomerTab::set_default_seller()
{
    set_default("销方", &WindowContext::set_default_seller);
}

void CustomerTab::set_default(const QString& party, void (WindowContext::*store)(const QString&))
{
    guard(window().widget(), "", [&] {
        const std::optional<int> row = current_row();
        if (!row)
            throw Refusal(QString("设置失败。请先选择一行数据，再点击“设置%1”。").arg(party));
        const QString name = model().text(*row, "gfmc");
        (window().*store)(name);
        tell(QString("设置默认%1信息成功，已设置为：%2").arg(party, name));
    });
}

} // namespace velmo
