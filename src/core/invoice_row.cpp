/*
 * Converts goods lines between the table's loosely typed values and the typed row used for
 * calculation. Both directions walk all_fields, where the type of each entry's member pointer
 * selects the overload that converts the value.
 */
#include "core/invoice_row.h"

#include <QStringList>

namespace velmo {

namespace {

void assign(qint64& member, const Value& value)
{
    // Only a stored integer counts: a double 3.0 or a text "3" gives 0 as well.
    const auto* integer = std::get_if<qint64>(&value);
    member = integer ? *integer : 0;
}

void assign(QString& member, const Value& value)
{
    member = to_text(value);
}

void assign(Decimal& member, const Value& value)
{
    member = text2decimal(value);
}

// Being no template, this overload wins over the generic one below for a Decimal; integers and
// strings pass through that one unchanged.
Value stored_form(const Decimal& member)
{
    return member.text();
}

Value stored_form(const auto& member)
{
    return member;
}

} // namespace

QString column_list(std::span<const FieldInfo> fields)
{
    QStringList names;
    for (const FieldInfo& info : fields)
        names << info.name;
    return names.join(',');
}

void set_field(InvoiceRow& row, const FieldInfo& info, const Value& value)
{
    std::visit([&](auto member) { assign(row.*member, value); }, info.member);
}

InvoiceRow to_invoice_row(const StoredRow& stored)
{
    InvoiceRow row;
    for (const FieldInfo& info : all_fields)
        set_field(row, info, stored[info.field]);
    return row;
}

StoredRow to_stored_row(const InvoiceRow& row)
{
    StoredRow stored;
    for (const FieldInfo& info : all_fields)
        stored[info.field] = std::visit([&](auto m) { return stored_form(row.*m); }, info.member);
    if (row.id == 0)
        stored[Field::id] = Null();
    return stored;
}

} // namespace velmo
