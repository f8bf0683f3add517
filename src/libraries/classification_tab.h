#pragma once

#include "libraries/table_model.h"
#include "ui/window_context.h"

namespace velmo {

class ProductTab;

/// The tab "商品和服务税收分类编码": the classification table, to search and to pick codes from.
class ClassificationTab : public QObject
{
public:
    ClassificationTab(WindowContext& window, ProductTab& products);

    /// Loads the table from its file if it is empty. Every import does this first; it reports its
    /// own failure, after which the import goes on.
    void spbmall_check();

private:
    void update_spbmall();

    void search_spbmall();
    void show_all_spbmall();
    void copy_row_spbm();
    void set_single_spbm_back();

    /// A field of the current row; refuses when there is none.
    QString current_text(const QString& column_name) const;

    WindowContext& m_window;
    ProductTab& m_products;
    TableModel m_spbmall_model;
};

} // namespace velmo
