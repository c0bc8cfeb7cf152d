// The TV form's own wording of the metered-network question.
#pragma once

#include "core/netquality/network_info.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kx {

struct MeteredWarningModel;

struct TvMeteredText {
    QString headline;
    QString subline;
    QString statLabel;
    std::int64_t statBytes = 0;
    QString body;
    std::optional<QString> lighterLabel;

    bool operator==(const TvMeteredText&) const = default;

    static TvMeteredText from(const MeteredWarningModel& model, const NetworkInfo& info, const QString& heaviestLabel);
};

}  // namespace kx
