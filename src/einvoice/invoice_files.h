#pragma once

#include "core/folder_listing.h"

#include <QStringList>

#include <optional>

// Where the files of an electronic invoice lie, and which belong together. A request is named
// "serial number-buyer.xml", and its result after the request.

namespace velmo {

/// An invoice and where to mail it.
struct InvoiceRecord
{
    QString fpqqlsh;
    QString invoice_code;
    QString invoice_number;
    QString buyer_name;
    QString email;

    QString pdf_name() const;
    QString pdf_path() const;
};

void ensure_delivery_folders();

/// The request or result files of a folder, or only those whose names begin with `prefix`. Those
/// that cannot be read go into `passed_by` where it is given.
QStringList list_requests(const QString& folder, const QString& prefix = {},
                          std::vector<PassedBy>* passed_by = nullptr);
QStringList list_results(const QString& folder, const QString& prefix = {},
                         std::vector<PassedBy>* passed_by = nullptr);

/// The request file named after this serial number. A serial number can itself hold a "-", so
/// among several the one that says `fpqqlsh` inside comes first.
std::optional<QString> find_request(const QStringList& requests, const QString& fpqqlsh);

/// The request behind a result that names no invoice. In doubt there is none: filing the wrong
/// request away would keep another invoice from being delivered.
std::optional<QString> find_failed_request(const QStringList& requests, const QString& result);

/// Moves a result and its request straight into the history folders, replacing files of their
/// names. When either cannot be moved, both stay.
void move_to_history(const QString& result, const std::optional<QString>& request);

/// Puts an invoice's result and request back from the history folders, for the next download. When
/// either cannot be moved, both stay.
void restore_from_history(const QString& fpqqlsh);

} // namespace velmo
