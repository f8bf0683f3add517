#pragma once

#include "core/ini_settings.h"
#include "core/settings.h"
#include "pipeline/organize/smart_coder.h"

// The client of the web service that proposes classification codes for goods names. It keeps no
// state, and every call blocks its thread until the reply, a failure or the time-out.

namespace velmo {

/// Refuses an account that the service cannot have. Outer white space never counts.
void check_credentials(const QString& username, const QString& password);

/// Asks for the best code of each name; gives nothing after any failure.
std::optional<SmartCodes> my_smart_spbm(const IniSettings& ini, const QString& username,
                                        const QString& password, const QStringList& spmc_list);

/// my_smart_spbm() with the saved account, for the organizing pass.
SmartCoder make_smart_coder(const IniSettings& ini, const Settings& settings);

/// What is left of the account's quota. Every failure is a Refusal.
QString request_quota(const IniSettings& ini, const QString& username, const QString& password);

} // namespace velmo
