// The licence entries the account pages add to the licences page: the media components
// of the other builds and the app's font.
#pragma once

#include "ui/licenses/license_registry.h"

#include <QList>

namespace kx {

// FFmpeg, Media3 (AndroidX Media), libass and Be Vietnam Pro, in that order.
QList<LicenseEntry> accountLicenseEntries();

// Adds a collector of `accountLicenseEntries` to the registry on the first call of a run;
// later calls do nothing.
void registerAccountLicenses();

}  // namespace kx
