#pragma once

#include "core/settings.h"
#include "core/worker_report.h"
#include "pipeline/organize/smart_coder.h"

// The jobs that read a template of the program folder into table `main` and organize it.

namespace velmo {

WorkerReport read_data_to_db(const Settings& settings, const SmartCoder& smart_coder,
                             const Reporter& report);

WorkerReport read_simple_data_to_db(const Settings& settings, const SmartCoder& smart_coder,
                                    const Reporter& report);

} // namespace velmo
