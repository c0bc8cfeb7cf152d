/*
 * Turns the known sources, device limits, bandwidth and settings into a quality selection and
 * answers questions from it. selectWith computes without changing the object; adopt is the
 * separate step that makes a result current. Until then the menu, the own pick and the fall-backs
 * are empty. Those answers come from the adopted selection, so new sources or device limits do not
 * affect them before another selection is adopted.
 */
#include "features/player/watch_variant_state.h"

#include "core/netquality/net_kind.h"
#include "core/netquality/speed_history.h"
#include "core/player/variant_labels.h"
#include "services/player/play_source_rules.h"

namespace kx {

namespace {

constexpr qint64 watchBandwidthMaxAgeSec = 12 * 60 * 60;

}  // namespace

double watchRecentBandwidthMbps(const QList<SpeedHistoryEntry>& newestFirst, const QString& networkKey,
                                const QDateTime& now) {
    // Only the first entry is looked at, so the list must come newest first: if that one was
    // measured on another network kind, the answer is 0 even when an older entry would match.
    if (newestFirst.isEmpty())
        return 0;
    const SpeedHistoryEntry& newest = newestFirst.first();
    // A test exactly 43,200 seconds old still counts.
    if (!newest.at.isValid() || newest.at.secsTo(now) > watchBandwidthMaxAgeSec)
        return 0;
    if (netKindKey(newest.net) != networkKey)
        return 0;
    return newest.mbps;
}

std::optional<SourceVariant> watchPreferredVariant(DefaultQuality quality) {
    switch (quality) {
    case DefaultQuality::sdr:
        return SourceVariant::sdr;
    case DefaultQuality::hq:
        return SourceVariant::hq;
    case DefaultQuality::hdr:
        return SourceVariant::hdr;
    case DefaultQuality::dv:
        return SourceVariant::dv;
    case DefaultQuality::automatic:
        break;
    }
    return std::nullopt;
}

PlayerVariantOption watchVariantOptionFor(const PlaySource& source) {
    PlayerVariantOption option;
    option.id = source.id;
    option.label = variantLabelWithFps(source);
    option.kind = source.kind;
    return option;
}

VariantSelection WatchVariantState::selectWith(const VariantChoice& choice, const AppSettings& settings,
                                               DeviceKind device) const {
    VariantSelectionOptions options;
    options.bandwidthMbps = m_bandwidthMbps;
    options.choice = choice;
    options.preferHighFrameRate = settings.preferHighFrameRate();
    options.preferVariant = watchPreferredVariant(settings.defaultQuality());
    return kx::selectVariant(m_caps, device, m_sources, options);
}

void WatchVariantState::adopt(const VariantChoice& choice, const VariantSelection& selection) {
    m_choice = choice;
    m_selection = selection;
}

QList<PlayerVariantOption> WatchVariantState::menuOptions() const {
    return m_selection ? playerVariantOptions(*m_selection) : QList<PlayerVariantOption>();
}

QString WatchVariantState::selectedIdFor(const QString& playingSourceId) const {
    // Either part of the remembered choice, the variant or the kind, is enough to leave automatic.
    return (!m_choice.variant && !m_choice.kind) ? QStringLiteral("auto") : playingSourceId;
}

std::optional<QString> WatchVariantState::ownPick() const {
    if (!m_selection || needsServerPick(*m_selection) || !m_selection->picked)
        return std::nullopt;
    return m_selection->picked->id;
}

std::optional<PlaySource> WatchVariantState::lighterThan(const PlaySource& current) const {
    return m_selection ? lighterSourceThan(current, *m_selection) : std::nullopt;
}

std::optional<PlaySource> WatchVariantState::errorFallbackFor(const PlaySource& current) const {
    return m_selection ? errorFallbackSource(current, *m_selection) : std::nullopt;
}

std::optional<PlaySource> WatchVariantState::takeDecodeFallback(const PlaySource& failing) {
    if (!m_selection || m_decodeFallbacks >= maxDecodeFallbacks)
        return std::nullopt;
    std::optional<PlaySource> fallback = decodeFallbackSource(failing, *m_selection);
    // Counted only when a source was found, so a search without result does not use up one of the
    // three.
    if (fallback)
        ++m_decodeFallbacks;
    return fallback;
}

}  // namespace kx
