#pragma once

#include "core/database.h"
#include "core/invoice_row.h"

#include <map>

// How a workbook of any layout becomes goods lines, and table `custom_model`, which remembers it.
// Each function that writes is one transaction.

namespace velmo {

/// Where one field gets its value. The texts are as the user typed them; empty means not set.
struct FieldRule
{
    QString title;   ///< of the sheet column that feeds the field
    QString fixed;   ///< the value of every line when there is no title
    QString pattern; ///< a regular expression whose matches are deleted from the column's text

    bool has_source() const { return !title.isEmpty() || !fixed.isEmpty(); }
};

struct Mapping
{
    FieldRule& operator[](Field field) { return rules[std::size_t(field)]; }
    const FieldRule& operator[](Field field) const { return rules[std::size_t(field)]; }

    std::array<FieldRule, all_fields.size()> rules;
};

using FieldTitles = std::map<Field, QString>;

/// The place of the column titles in a workbook, counted from 0.
struct TitlePosition
{
    int sheet = 0;
    int row = 0;
};

/// Refuses when one of the table's first three rows is missing.
Mapping read_mapping(Database& database);

/// Replaces all titles; a field that `titles` lacks loses its own.
void store_titles(Database& database, const FieldTitles& titles);

/// Exchanges the two fields' cells in every row.
void swap_fields(Database& database, Field first, Field second);

/// Starts anew when the table has lost its row of titles.
void ensure_mapping(Database& database);

/// Forgets every rule.
void clear_mapping(Database& database, TitlePosition position);

TitlePosition read_position(Database& database);
void store_sheet(Database& database, int sheet);
void store_title_row(Database& database, int row);

} // namespace velmo
