#pragma once

#include "einvoice/request_reader.h"
#include "einvoice/response_reader.h"

namespace velmo {

/// Why no PDF is fetched for an issued invoice.
enum class Objection {
    OtherSerialNumber,
    RedInvoice,
    NoRealSeller,
    WrongTotal,
    OtherRemark,
    Deduction,
    Incomplete, ///< a needed value is missing, or is not the number that it should be
};

/// The first objection to the request, or to its belonging to this result.
std::optional<Objection> check_request(const InvoiceRequest& request, const IssuedInvoice& issued);

} // namespace velmo
