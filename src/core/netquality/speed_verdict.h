// How a speed test's result reads for the film: a level, a headline and advice.
#pragma once

#include "core/netquality/net_kind.h"
#include "core/netquality/net_level.h"
#include "core/netquality/speed_test_result.h"

#include <optional>

namespace kx {

struct SpeedVerdict {
    NetLevel level = NetLevel::red;
    QString headline;
    QString advice;
};

// None when no rate needs anything.
std::optional<SpeedVerdict> speedVerdict(const SpeedTestResult& result, NetKind kind,
                                         const QList<VariantRate>& rates = defaultVariantRates());

// The highest need in Mbit/s (26.0 for 4K).
double needMbpsOf(const QList<VariantRate>& rates = defaultVariantRates());

// A speed's place on the 0 to 50 Mbit/s gauge, from 0 to 1.
double gaugeFraction(double mbps);

}  // namespace kx
