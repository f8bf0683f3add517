#pragma once

#include "core/settings.h"
#include "core/worker_report.h"
#include "templates/mapping.h"

namespace velmo {

/// The job that reads a workbook through `mapping` into table `main`, which is left as it was
/// after a failure. The list still has to be organized.
WorkerReport import_custom_template(const QString& path, TitlePosition position,
                                    const Mapping& mapping, const Settings& settings);

} // namespace velmo
