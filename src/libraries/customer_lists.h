#pragma once

#include "libraries/exported_lists.h"

namespace velmo {

/// Import the customer lists that 航信 (text) and 百望 (XML) export.
ImportResult read_hx_khbm(const QString& path);
ImportResult read_bw_khbm(const QString& path);

} // namespace velmo
