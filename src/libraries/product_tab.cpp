#include "libraries/product_tab.h"

#include "core/error.h"
#include "core/files.h"
#include "libraries/classification_file.h"
#include "libraries/library_workbooks.h"
#include "libraries/product_codes.h"
#include "libraries/product_lists.h"
#include "libraries/smart_coding.h"
#include "pipeline/classification.h"
#include "pipeline/organize/codes.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

namespace {

void store_smart_codes(const SmartCodes& codes)
{
    try {
        Database database;
        store_proposals(database, codes.proposals);
    } catch (const Error&) {
        throw Refusal("获取失败。原因：1.网络连接错误，2.接口暂时无法连接。");
    }
}

} // namespace

ProductTab::ProductTab(WindowContext& context)
    : LibraryTab(context, *context.form().spbm_tableView, product_library())
{
    const Ui_MainWindow& form = context.form();
    const auto on_click = [this](QPushButton* button, auto command) {
        connect(button, &QPushButton::clicked, this, command);
    };
    on_click(form.pushButton_30, &ProductTab::smart_spbm_amount);
    on_click(form.pushButton_27, &ProductTab::smart_spbm_search);
    on_click(form.pushButton_21, &ProductTab::add_spbm);
    on_click(form.pushButton_22, &ProductTab::search);
    on_click(form.pushButton_19, &ProductTab::export_spbm_excel);
    on_click(form.pushButton_24, &ProductTab::import_spbm_excel);
    on_click(form.pushButton_20, [this] { check_spbm(Tip::Shown); });
    on_click(form.pushButton_25, &ProductTab::update_base_spbm);
    on_click(form.pushButton_28, &ProductTab::change_oil);
    on_click(form.pushButton_29, &ProductTab::set_spbm_batch);
    on_click(form.pushButton_23, &ProductTab::add_row);
    on_click(form.pushButton_26, &ProductTab::set_single_spbm);
    on_click(form.pushButton_16, &ProductTab::delete_row);
    on_click(form.pushButton_17, &ProductTab::delete_all_spbm);
    spbm_fetchall();
}

void ProductTab::check_spbm(Tip tip)
{
    guard(window().widget(), "update_spbm error:\n", [&] {
        Database database;
        const RepairOutcome outcome = repair_products(database);
        if (outcome == RepairOutcome::NoProducts)
            return;
        spbm_fetchall();
        if (tip == Tip::Shown) {
            tell(outcome == RepairOutcome::Repaired ? "商品编码检查修复完成。"
                                                    : "税收分类编码库为空，请先点击“编码库更新”。");
        }
    });
}

void ProductTab::delete_all_spbm()
{
    if (delete_all())
        m_current_spbm_id.reset(); // the ids start again, so another product will get this one
}

void ProductTab::add_spbm()
{
    import_list({.dialog_title = "请选择:商品编码文件",
                 .wrong_extension_message = "格式错误，商品编码文件应为txt、xml格式。",
                 .read_text = read_hx_spbm,
                 .read_xml = read_bw_spbm});
}

void ProductTab::import_spbm_excel()
{
    guard(window().widget(), "importExcel error:\n", [this] {
        const QString path = ask_workbook_to_import("请选择商品编码Excel模板文件");
        if (path.isEmpty())
            return;
        import_product_workbook(path);
        repair_and_tell("导入Excel成功，已去除重复项。");
    });
}

void ProductTab::export_spbm_excel()
{
    guard(window().widget(), "downloadExcel error:\n", [this] { export_workbook(); });
}

void ProductTab::set_single_spbm()
{
    const std::optional<int> row = current_row();
    if (!row)
        return;
    m_current_spbm_id = model().id(*row);
    window().form().tabWidget->setCurrentWidget(window().form().spbmall_tab);
}

void ProductTab::code_waiting_product(const QString& code, const QString& short_name)
{
    Database database;
    const std::optional<QString> complaint =
        m_current_spbm_id ? code_product(database, *m_current_spbm_id, code, short_name)
                          : std::nullopt;
    m_current_spbm_id.reset();
    if (!complaint)
        throw Refusal("“商品编码”未选中任何行数据。\n请先切换到“商品编码”，选择一行。");
    spbm_fetchall();
    if (!complaint->isEmpty())
        tell(*complaint);
    tell("设置成功。");
}

void ProductTab::set_spbm_batch()
{
    guard(window().widget(), [this] {
        const std::optional<int> row = current_row();
        const QString offer = row ? model().text(*row, "spbm") : QString();
        const std::optional<Cell> current = current_cell();
        // Products that a job adds while the dialog is open were never seen, and stay uncoded.
        const std::vector<RowId> shown = model().ids();
        const std::optional<QString> code = ask_text(window().widget(), "批量设置商品编码",
                                                     "将批量设置空白行的商品编码，默认为：", offer);
        if (!code || code->isEmpty())
            return;
        Database database;
        const QStringList complaints = code_blank_products(database, shown, *code);
        for (const QString& complaint : complaints)
            tell(complaint);
        repair_and_tell("批量设置空白行商品编码，完成。");
        // A name to mend leaves the operator in the editor of the cell where the command began,
        // the coded row or not. It opens last, since reading the table again would close it.
        if (!complaints.isEmpty() && current)
            open_editor(*current);
    });
}

void ProductTab::change_oil()
{
    guard(window().widget(), [this] {
        Database database;
        replace_oil_codes(database);
        repair_and_tell("变更石油类完成。");
    });
}

void ProductTab::update_base_spbm()
{
    guard(window().widget(), "update_spbmall error:\n", [this] {
        load_classification(full_path(paths::classification_file), EntryOrder::ByCode);
        spbm_fetchall();
        tell("更新商品编码基础数据库完成。");
    });
}

void ProductTab::smart_spbm_search()
{
    guard(window().widget(), "", [this] {
        const Ui_MainWindow& form = window().form();
        const QString username = form.lineEdit->text();
        const QString password = form.lineEdit_3->text();
        check_credentials(username, password);
        Database database;
        const QStringList spmc_list = uncoded_product_names(database);
        if (spmc_list.isEmpty())
            throw Refusal("获取失败。原因：无空白的商品名称，不需要匹配。");

        const auto codes = my_smart_spbm(window().ini(), username, password, spmc_list);
        if (!codes)
            throw Refusal("获取智能编码失败。可能原因：1.网络连接失败。2.接口返回错误。");
        form.label_5->setText(codes->quota);
        store_smart_codes(*codes);
        repair_and_tell("智能编码查询完成，最新余量：" + codes->quota);
    });
}

void ProductTab::smart_spbm_amount()
{
    guard(window().widget(), "", [this] {
        const Ui_MainWindow& form = window().form();
        const QString quota =
            request_quota(window().ini(), form.lineEdit->text(), form.lineEdit_3->text());
        form.label_5->setText(quota);
        tell("查询完成，余量：" + quota);
    });
}

/// Ends a command that has written many products. Its own work stands even if the repair fails.
void ProductTab::repair_and_tell(const QString& completion_message)
{
    check_spbm(Tip::Silent);
    spbm_fetchall();
    tell(completion_message);
}

} // namespace velmo
