/*
 * Turns a stored row into a finished invoice line through the shared line steps, and separately
 * stores such a line. The steps build on each other's fields, so their order matters.
 */
#include "core/database.h"
#include "legacy/fapiao_old.h"
#include "pipeline/arithmetic/line_steps.h"

#include <QDebug>

namespace velmo::legacy {

namespace {

std::array<fapiao::DiscountSource, 3> discount_sources(const Settings& settings)
{
    using enum fapiao::DiscountSource;
    if (settings.djlx == PriceType::WithoutTax || settings.kprj == IssuingProgram::Hangxin)
        return {Rate, WithoutTax, WithTax};
    return {Rate, WithTax, WithoutTax};
}

} // namespace

InvoiceRow calculate_old(const StoredRow& row, const InvoiceRow* former, const Settings& settings)
{
    Settings on_paper = settings; // only electronic invoices get short prices
    on_paper.kplx = InvoiceKind::Paper;

    InvoiceRow line = fapiao::read_line(row);
    fapiao::complete_given_values(line, settings.djlx);
    // Checked before the amounts are derived, since a line without a quantity is refused here.
    if (line.sl.is_zero())
        throw fapiao::incomplete_line(settings.djlx);
    fapiao::derive_amounts(line, on_paper);
    // The discount step gets the real settings again; only the amounts are derived as if on paper.
    fapiao::complete_discount(line, discount_sources(settings), settings);
    fapiao::number_line(line, former);
    return line;
}

bool write_db(const InvoiceRow& line)
{
    try {
        Database database;
        // The statement names no columns, so the values must come in the column order of `main`.
        database.prepare("INSERT INTO main VALUES(" + placeholders(all_fields.size()) + ')')
            .execute(to_stored_row(line).values);
        return true;
    } catch (const Error& failure) {
        // Only `Error` is turned into false; other exceptions pass through.
        qWarning().noquote() << failure.text();
        return false;
    }
}

} // namespace velmo::legacy
