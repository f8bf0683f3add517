#pragma once

#include "einvoice/business_file.h"

namespace velmo {

/// What the issuing program says of an electronic invoice that it has issued.
struct IssuedInvoice
{
    QString fpqqlsh; ///< serial number of the request
    QString invoice_code;
    QString invoice_number;
    QString open_date; ///< YYYYMMDD
    XmlValue machine_number;
    XmlValue cipher_text;
    XmlValue check_code;
    XmlValue comment;
};

/// Nothing when the invoice was not issued, or the file is no complete response.
std::optional<IssuedInvoice> parse_res_file(const QString& res_file);

} // namespace velmo
