#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"

// A short notation for tables of cases. A list is lines divided by " | ", and a line is fields
// divided by blanks: "gfmc=A sl=3 hsdj=10 | je=5 slv=0".

namespace velmo {

/// One row of such a table. `settings` is for settings_of().
struct LineCase
{
    QString settings;
    QString given;
    QString expected;
};

/// The lines, with ids from 1. The rate is 0.13 and the other fields are empty unless given.
StoredRows stored_lines(const QString& list);
InvoiceRows invoice_lines(const QString& list);

/// `rows` in the notation, each with the fields that its line in `pattern` names, so that the
/// result equals `pattern` when the values agree to the last trailing zero.
QString written_like(const QString& pattern, const StoredRows& rows);
QString written_like(const QString& pattern, const InvoiceRows& rows);

/// The default settings, changed by choices as the window shows them and by the numbers `low`,
/// `up`, `bb` and `rows`: "百望 不含税 数量模式 low=90".
Settings settings_of(const QString& choices);

} // namespace velmo
