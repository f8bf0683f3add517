#pragma once

#include "core/error.h"
#include "einvoice/request_reader.h"
#include "einvoice/response_reader.h"

namespace velmo {

struct PdfService
{
    QString address;
    QString ca_file;
    QString invoice_username;
    QString invoice_password_hash; ///< MD5 of the password followed by the salt
};

/// The service has answered, but not with an invoice.
class PdfRefusal : public Refusal
{
public:
    using Refusal::Refusal;
};

/// Has the service render an issued invoice, and returns the PDF, which is never empty. Throws
/// PdfRefusal for a refusal, and other failures for no reply or a damaged one.
QByteArray fetch_pdf(const PdfService& service, const IssuedInvoice& issued,
                     const InvoiceRequest& request, const XmlValue& xml_hash);

} // namespace velmo
