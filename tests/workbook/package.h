#pragma once

#include <QByteArray>

#include <map>

namespace velmo {

/// The files of a zip, by path.
using Package = std::map<QByteArray, QByteArray>;

/// The least that an .xlsx file needs, around the given `row` and `si` elements.
Package xlsx_package(const QByteArray& rows, const QByteArray& shared_strings = {});

QByteArray zipped(const Package& package);

} // namespace velmo
