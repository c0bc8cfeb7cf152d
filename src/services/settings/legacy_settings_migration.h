// Carries two settings over from where older builds kept them; the legacy data is
// deleted afterwards, so this acts once.
#pragma once

#include "data/db/app_database.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

// "metered.warn.enabled.v1" becomes "settings.meteredWarning.v1", and the field
// "wifiOnly" of "offline.settings" becomes "settings.wifiOnlyDownloads.v1"; a setting
// that already has a row keeps it. Database errors propagate.
QCoro::Task<> migrateLegacySettings(std::shared_ptr<AppDatabase> db);

// A JSON object text without the top-level member `field`, the other members kept in
// their order and form; none when `objectText` is not a JSON object.
std::optional<QString> jsonObjectWithoutField(const QString& objectText, const QString& field);

}  // namespace kx
