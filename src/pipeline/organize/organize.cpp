/*
 * Runs the organizing stages in a fixed order on one database and turns the outcome into a report.
 * Buyers and codes are completed on the stored rows, which are then moved into the calculation;
 * from there on the stages hand invoice rows to each other. Publishing comes last, after every
 * stage that can refuse the list.
 */
#include "pipeline/organize/organize.h"

#include "core/error.h"
#include "core/goods_table.h"
#include "pipeline/organize/buyers.h"
#include "pipeline/organize/codes.h"
#include "pipeline/organize/documents.h"
#include "pipeline/organize/tax_difference.h"

#include <QElapsedTimer>

namespace velmo {

namespace {

void publish(Database& database, const InvoiceRows& rows)
{
    // One transaction covers both tables, so that `shadow` is committed together with the `main`
    // it copies.
    Transaction transaction(database);
    replace_main(database, rows);
    copy_main_to_shadow(database);
    transaction.commit();
}

void run_stages(const Settings& settings, const SmartCoder& smart_coder, const Reporter& report)
{
    Database database;

    StoredRows listed = read_stored_rows(database);
    complete_buyers(database, listed, settings, report);
    complete_codes(database, listed, settings, smart_coder, report);
    check_codes(database, listed, report);

    // Each stage gets the numbers as table `main` would give them: its own digits depend on that.
    InvoiceRows rows = as_stored(database, calculate_lines(std::move(listed), settings));
    if (settings.is_djhb)
        rows = as_stored(database, merge_lines(std::move(rows), settings));
    if (settings.is_cflj)
        rows = as_stored(database, split_documents(rows, settings));
    else
        check_document_numbers(rows);
    adjust_tax_differences(rows, settings, report);
    publish(database, rows);
}

} // namespace

// `settings` is a copy: the program forced for electronic invoices holds for this pass and does
// not reach the caller.
WorkerReport organize_data(Settings settings, const SmartCoder& smart_coder, const Reporter& report)
{
    QElapsedTimer timer;
    timer.start();

    // An electronic request holds whole cents only, as the files for 百望 do.
    if (settings.kplx == InvoiceKind::Electronic)
        settings.kprj = IssuingProgram::Baiwang;

    return guarded_job("organize_data error:traceback:\n", [&]() -> WorkerReport {
        run_stages(settings, smart_coder, report);
        // The division is integral, so 2750 milliseconds are shown as 2.
        return {ReportCode::Finished,
                QString("organize_data is over,time use:%1").arg(timer.elapsed() / 1000)};
    });
}

} // namespace velmo
