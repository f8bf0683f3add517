#pragma once

#include "core/database.h"
#include "core/invoice_row.h"
#include "core/settings.h"

#include <optional>

// What the window and the output say about the list in table `main`.

namespace velmo {

/// The sums of a list, each line rounded to cents as on its invoice.
struct Totals
{
    int documents = 0;
    Decimal je;
    Decimal se;
    Decimal zk;
    Decimal zk_se; ///< the tax on the discounts

    Decimal net_amount() const { return je - zk; }
    Decimal net_tax() const { return se - zk_se; }

    void add_line(const Decimal& amount, const Decimal& tax, const Decimal& discount,
                  const Decimal& hszk, const Decimal& slv, PriceType djlx);
};

Totals read_totals(Database& database, PriceType djlx);
/// The same of rows read from `main`.
Totals totals_of(std::span<const InvoiceRow> rows, PriceType djlx);

/// The totals as one line, for the status bar.
QString status_text(const Totals& totals, PriceType djlx);

/// The net totals on four lines, for the output's summary.
QString fp_sum_msg(const Totals& totals);

/// Whether amount plus tax is the amount with tax on every line, to within a cent.
bool exam_hsje(Database& database);

struct Excess
{
    QString djh;
    Decimal sum; ///< amounts less discounts, not rounded
    Decimal limit;
};

/// The document with the lowest number whose sum, in cents, is above the invoice limit.
std::optional<Excess> exam_fpsx(Database& database, const Settings& settings);
/// The same of rows read from `main`.
std::optional<Excess> excess_of(std::span<const InvoiceRow> rows, const Settings& settings);

} // namespace velmo
