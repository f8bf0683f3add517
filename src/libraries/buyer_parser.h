#pragma once

#include <QStringList>

namespace velmo {

struct BuyerDetails
{
    QString company_name;
    QString tax_number;
    QString address_phone;
    QString bank_name_bank_number;

    /// In the order of the customer library's fields.
    QStringList texts() const
    {
        return {company_name, tax_number, address_phone, bank_name_bank_number};
    }
};

/// Finds one buyer's details in free text, with or without labels. Refuses a text that is too long
/// or has neither a name nor a tax number.
BuyerDetails parse_buyer(const QString& pasted);

} // namespace velmo
