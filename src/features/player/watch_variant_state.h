// The quality side of the watch screen: the episode's sources, what the device decodes,
// the remembered pick, the selection made from them and the decoder fall-backs taken.
#pragma once

#include "core/player/display_caps.h"
#include "core/player/play_source.h"
#include "core/player/playback_request.h"
#include "core/player/variant_choice.h"
#include "core/player/variant_selection.h"
#include "services/settings/app_settings.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

enum class DeviceKind;
struct SpeedHistoryEntry;

// The newest speed test counts when it is at most 12 hours old and was measured on the
// network kind with the given key; else 0.
double watchRecentBandwidthMbps(const QList<SpeedHistoryEntry>& newestFirst, const QString& networkKey,
                                const QDateTime& now);
// The variant the default-quality setting asks for; none for automatic.
std::optional<SourceVariant> watchPreferredVariant(DefaultQuality quality);
// The quality menu's entry for one source.
PlayerVariantOption watchVariantOptionFor(const PlaySource& source);

class WatchVariantState {
public:
    // A screen takes at most this many decoder fall-backs in its life.
    static constexpr int maxDecodeFallbacks = 3;

    const QList<PlaySource>& sources() const { return m_sources; }
    void setSources(QList<PlaySource> sources) { m_sources = std::move(sources); }
    const DisplayCaps& caps() const { return m_caps; }
    void setCaps(const DisplayCaps& caps) { m_caps = caps; }
    // The device failed to decode 4K: nothing above its limit is picked any more.
    void limitDecoding() { m_caps = m_caps.withDecodeLimit(); }
    void setBandwidthMbps(double mbps) { m_bandwidthMbps = mbps; }
    const VariantChoice& choice() const { return m_choice; }
    void setChoice(const VariantChoice& choice) { m_choice = choice; }

    // The selection the current facts give with `choice` and the settings' preferences.
    VariantSelection selectWith(const VariantChoice& choice, const AppSettings& settings, DeviceKind device) const;
    // The remembered choice and the selection made with it become the current ones.
    void adopt(const VariantChoice& choice, const VariantSelection& selection);
    bool hasSelection() const { return m_selection.has_value(); }
    const std::optional<VariantSelection>& selection() const { return m_selection; }

    // The quality menu; empty before a selection was made.
    QList<PlayerVariantOption> menuOptions() const;
    // The menu's checked entry: "auto" while nothing is remembered, else the playing source.
    QString selectedIdFor(const QString& playingSourceId) const;
    // The source a start asks for itself; none when the service has to pick.
    std::optional<QString> ownPick() const;
    std::optional<PlaySource> lighterThan(const PlaySource& current) const;
    std::optional<PlaySource> errorFallbackFor(const PlaySource& current) const;
    // An easier source after `failing` could not be decoded, counted as taken; none once
    // the screen took its fall-backs or when nothing easier plays.
    std::optional<PlaySource> takeDecodeFallback(const PlaySource& failing);
    int decodeFallbacks() const { return m_decodeFallbacks; }

private:
    QList<PlaySource> m_sources;
    DisplayCaps m_caps{false, false, true, 2160, false, 0};
    double m_bandwidthMbps = 0;
    VariantChoice m_choice;
    std::optional<VariantSelection> m_selection;
    int m_decodeFallbacks = 0;
};

}  // namespace kx
