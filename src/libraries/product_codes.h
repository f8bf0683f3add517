#pragma once

#include "libraries/library_rows.h"

#include <optional>

// The classification codes of the product library. Each write is all or nothing.

namespace velmo {

enum class RepairOutcome {
    NoProducts,
    NoClassification, ///< the codes got their full length, but there was nothing to judge them by
    Repaired,
};

/// Brings every code to its full length, takes the short names from the classification table, and
/// clears the codes that it does not list.
RepairOutcome repair_products(Database& database);

/// Gives one product a code and its short name. Returns the name_complaint() about the product,
/// or nothing when it is gone.
std::optional<QString> code_product(Database& database, RowId id, const QString& code,
                                    const QString& short_name);

/// Gives `code`, padded with zeros, to those of the products that have none, and returns the
/// complaints about their names. Refuses a code that the classification table does not list.
QStringList code_blank_products(Database& database, const std::vector<RowId>& ids,
                                const QString& code);

QStringList uncoded_product_names(Database& database);

} // namespace velmo
