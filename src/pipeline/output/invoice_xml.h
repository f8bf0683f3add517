#pragma once

#include "core/invoice_row.h"
#include "core/settings.h"

#include <QByteArray>

// The import files, one for each document. `serial` is the request serial number.

namespace velmo {

/// The `Kp` file of a paper or purchase invoice.
QByteArray gen_single_xml(DocumentRun document, const QString& serial, const Settings& settings);

/// The request for an electronic invoice, and its totals as the file states them.
struct ElectronicRequest
{
    QByteArray xml;
    QString hjje;
    QString hjse;
    QString jshj;
};

ElectronicRequest gen_single_dz_xml(DocumentRun document, const QString& serial,
                                    const Settings& settings);

} // namespace velmo
