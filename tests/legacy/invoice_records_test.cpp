/*
 * Fills the invoice table past three pages and compares the unpaged fetch with the paged search on
 * one shared model. The rows go in before the window starts.
 */
#include "core/database.h"
#include "legacy/invoice_records.h"
#include "support/window_fixture.h"

#include <QSqlTableModel>

namespace velmo::legacy {
namespace {

using InvoiceRecords = WindowTest;

TEST_F(InvoiceRecords, SearchShowsTheFirstPageAndFetchReadsAll)
{
    // The recursion counts from 1 to 301, one row more than three pages of 100, hence "/4".
    Database().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION SELECT i + 1 FROM n WHERE i < 301) "
                       "INSERT INTO invoice(open_date) SELECT '20210803' FROM n");
    start();
    QSqlTableModel model;
    model.setTable("invoice");
    invoice_fetchall(model);
    EXPECT_EQ(model.rowCount(), 301);

    QLabel page_count;
    QSpinBox page;
    const QDate day(2021, 8, 3);
    search_invoice_abandon({day, day}, model, page_count, page);
    EXPECT_EQ(page_count.text(), "/4");
    EXPECT_EQ(page.value(), 1);
    EXPECT_EQ(model.rowCount(), 100);
    // The last row inserted comes first.
    EXPECT_EQ(model.index(0, 0).data().toInt(), 301);

    search_invoice_abandon({day, day, "nobody"}, model, page_count, page);
    EXPECT_EQ(page_count.text(), "/0");
}

} // namespace
} // namespace velmo::legacy
