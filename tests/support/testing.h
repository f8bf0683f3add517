#pragma once

// What every test includes. Each test starts in an empty working directory (see main.cpp).

#include "core/decimal.h"
#include "core/error.h"
#include "core/worker_report.h"

#include <QByteArray>
#include <QStringList>

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const QString& text);
QT_END_NAMESPACE

namespace velmo {

void PrintTo(const Decimal& number, std::ostream* out);
void PrintTo(const WorkerReport& report, std::ostream* out);

/// 1.50_d is the exact decimal 1.50.
inline Decimal operator""_d(const char* digits)
{
    return Decimal(QString(digits));
}

MATCHER_P(HasText, part, "")
{
    return arg.contains(part);
}

/// The text of the Error that `action` throws, or "(no error)".
QString error_of(const std::function<void()>& action);

/// Creates an empty file whose path is these bytes, which need not spell a text, as a GBK name
/// that a Windows program leaves through a share.
void create_file_named(const QByteArray& path);

/// The absolute path of a file of the source tree, such as "tests/workbook/data/dates.xls".
QString source_path(const QString& relative_path);

/// Debian's own interpreter, which sees the packages of scripts/setup.
inline constexpr auto python = "/usr/bin/python3";

/// Runs a Python program as an independent peer and returns its output; throws when it fails.
QString run_python(const QString& program, const QStringList& arguments = {});

} // namespace velmo
