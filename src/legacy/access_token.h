#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velmo::legacy {

/// Seconds since the Unix epoch.
using EpochClock = std::function<qint64()>;

/// The access token of the outside e-invoice platform, by OAuth's client-credentials grant, or
/// nothing after any failure. It is kept in `my_token.txt` until it expires. The platform does not
/// ask for `tax_num`.
std::optional<QString> get_token(const QString& tax_num, const QString& app_key,
                                 const QString& app_secret,
                                 const EpochClock& now = QDateTime::currentSecsSinceEpoch);

} // namespace velmo::legacy
