// Asks the metered-network question over the window of a page and waits for the answer:
// {watch, no restart} at once when no question is due, none when the viewer cancelled,
// dismissed it, or the page went away.
#pragma once

#include "services/metered_warning/metered_decision.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

class QQuickItem;

namespace kx {

class ProviderContainer;

struct MeteredPromptInput {
    std::optional<double> bitrateAvgKbps;
    std::optional<std::int64_t> durationSec;
    std::optional<QString> episodeLabel;
    std::optional<std::int64_t> lighterBytes;
    std::optional<double> resumeSec;
    std::optional<std::int64_t> sizeBytes;
};

// The phone sheet or the desktop box; a `watch` answer is recorded here.
QCoro::Task<std::optional<MeteredDecision>> showMeteredWarning(QQuickItem* context, ProviderContainer& container,
                                                               MeteredPromptInput input);

struct TvMeteredPromptInput {
    std::optional<QString> episodeLabel;
    std::optional<std::int64_t> sizeBytes;
    bool allowDownload = true;
    std::optional<double> bitrateAvgKbps;
    std::optional<std::int64_t> durationSec;
    QString heaviestLabel = QStringLiteral("4K");
    std::optional<std::int64_t> lighterBytes;
    std::optional<double> resumeSec;
};

// The TV form; its callers record the answer.
QCoro::Task<std::optional<MeteredDecision>> showTvMeteredWarning(QQuickItem* context, ProviderContainer& container,
                                                                 TvMeteredPromptInput input);

}  // namespace kx
