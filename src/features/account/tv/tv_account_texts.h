// Texts the TV account pages build from the session.
#pragma once

#include "data/models/user.h"

#include <QString>

namespace kx {

// The user's name, or "Tài khoản KORVANTA" without one.
QString tvAccountName(const AppUser& user);
// "Tu vi 12.345".
QString tvTuviText(const AppUser& user);
// "1.200 linh thạch".
QString tvStonesText(const AppUser& user);

}  // namespace kx
