// What the metered-network question says: the data an episode (or the rest of it) will
// take, the texts that fit the network and the layout, and the labels of the choices.
// Pure computation; the forms show the fields as they are.
#pragma once

#include "core/layout/form_factor.h"
#include "core/netquality/network_info.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kx {

struct MeteredWarningInput {
    std::optional<double> bitrateAvgKbps;
    std::optional<std::int64_t> durationSec;
    std::optional<QString> episodeLabel;
    QString heaviestLabel = QStringLiteral("4K");
    NetworkInfo info;
    AppLayout layout = AppLayout::desktop;
    std::optional<std::int64_t> lighterBytes;
    std::optional<double> resumeSec;
    std::optional<std::int64_t> sizeBytes;
};

struct MeteredWarningModel {
    QString headline;
    QString subline;
    QString episodeLine;
    std::int64_t wholeBytes = 0;
    std::int64_t remainingBytes = 0;  // 0 without a resume point
    std::int64_t bytesPerMinute = 0;
    QString notes;
    QString watchLabel;
    QString laterLabel;
    std::optional<QString> lighterLabel;
    std::optional<QString> resumeLabel;
    QString remainingLabel;

    bool operator==(const MeteredWarningModel&) const = default;

    static MeteredWarningModel build(const MeteredWarningInput& input);
};

// The known size when at least 1 byte, else bitrate × duration; 0 when neither is
// known. With `remainingSec`, the share of it that is left.
std::int64_t estimateEpisodeBytes(std::optional<double> bitrateKbps, std::optional<std::int64_t> durationSec,
                                  std::optional<std::int64_t> sizeBytes, std::optional<double> remainingSec = std::nullopt);
std::int64_t bytesPerMinute(std::int64_t durationSec, std::int64_t bytes);
// How many such episodes a 5 GB daily mobile allowance covers; empty below 1 byte.
QString dailyQuotaHint(std::int64_t bytes);
QString lighterVariantLine(std::int64_t bytes);
QString remainingLabel(bool hasResume, std::optional<double> remainingSec);
// "Chưa rõ" below 1 byte; every size the forms show goes through here.
QString sizeText(std::int64_t bytes);

}  // namespace kx
