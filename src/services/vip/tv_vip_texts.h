// The two lines the TV pages show about the user's VIP state: a headline and a detail,
// gold when the account can watch everything.
#pragma once

#include "data/models/vip.h"

#include <QString>

namespace kx {

struct TvVipLines {
    QString headline;
    QString detail;  // may be empty
    bool highlight = false;
    bool operator==(const TvVipLines&) const = default;
};

TvVipLines tvVipLines(const VipStatus& status);

}  // namespace kx
