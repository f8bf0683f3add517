#include "libraries/classification_tab.h"

#include "core/error.h"
#include "core/text.h"
#include "libraries/classification_file.h"
#include "libraries/product_tab.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

ClassificationTab::ClassificationTab(WindowContext& window, ProductTab& products)
    : m_window(window)
    , m_products(products)
    , m_spbmall_model(classification_table())
{
    const Ui_MainWindow& form = window.form();
    QTableView& view = *form.spbmall_tableView;
    show_table(view, m_spbmall_model);
    m_spbmall_model.refresh();
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.horizontalHeader()->setStretchLastSection(true);

    connect(&view, &QTableView::doubleClicked, this, &ClassificationTab::copy_row_spbm);
    connect(form.keyword_lineEdit, &QLineEdit::returnPressed, this,
            &ClassificationTab::search_spbmall);
    connect(form.pushButton, &QPushButton::clicked, this, &ClassificationTab::search_spbmall);
    connect(form.pushButton_2, &QPushButton::clicked, this,
            &ClassificationTab::set_single_spbm_back);
    connect(form.pushButton_3, &QPushButton::clicked, this, &ClassificationTab::show_all_spbmall);
}

void ClassificationTab::spbmall_check()
{
    guard(m_window.widget(), "spbmall_check error:", [this] {
        if (Database().count("SELECT COUNT(*) FROM spbmall") == 0)
            update_spbmall();
    });
}

void ClassificationTab::update_spbmall()
{
    guard(m_window.widget(), "update_spbmall error:", [this] {
        load_classification(paths::classification_file, EntryOrder::AsInFile);
        msgbox(m_window.widget(), "商品编码更新检查完成。");
    });
}

void ClassificationTab::search_spbmall()
{
    guard(m_window.widget(), "", [this] {
        m_spbmall_model.search(strip(m_window.form().keyword_lineEdit->text()));
        if (m_spbmall_model.rowCount() == 0)
            throw Refusal("未找到相关项目。\n请修改关键词后，再进行查询。");
    });
}

void ClassificationTab::show_all_spbmall()
{
    guard(m_window.widget(), "", [this] { m_spbmall_model.search(std::nullopt); });
}

void ClassificationTab::copy_row_spbm()
{
    guard(m_window.widget(), "", [this] {
        set_clipboard(current_text("spbm"));
        msgbox(m_window.widget(), "复制商品编码成功。");
    });
}

void ClassificationTab::set_single_spbm_back()
{
    guard(m_window.widget(), "", [this] {
        m_window.form().tabWidget->setCurrentWidget(m_window.form().spbm_tab);
        m_products.code_waiting_product(current_text("spbm"), current_text("spbmjc"));
    });
}

QString ClassificationTab::current_text(const QString& column_name) const
{
    const QModelIndex current = m_window.form().spbmall_tableView->currentIndex();
    if (!current.isValid())
        throw Refusal("未选中任何行数据。");
    return m_spbmall_model.text(current.row(), column_name);
}

} // namespace velmo
