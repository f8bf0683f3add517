/*
 * Thin functions that connect the records list and its table models to the shared loading code.
 */
#include "legacy/invoice_records.h"

#include "ui/guard.h"
#include "ui/sql_models.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QSpinBox>

namespace velmo::legacy {

void show_selection(const QAbstractItemView& view)
{
    // Prints -1 when the view has no current index.
    qInfo("current row: %d", view.currentIndex().row());
}

void search_invoice_abandon(const RecordFilter& filter, QSqlQueryModel& model, QLabel& page_count,
                            QSpinBox& page)
{
    // The page box is set last, so it keeps its old number if counting or loading throws.
    guard(page.window(), "", [&] {
        page_count.setText('/' + QString::number(count_record_pages(filter)));
        load_record_page(model, filter, 1);
        page.setValue(1);
    });
}

void invoice_fetchall(QSqlTableModel& model)
{
    select_all(model);
}

} // namespace velmo::legacy
