// Which of an episode's sources suits this device, which one plays when nothing else is
// asked for, which one a remembered choice selects, and the order of the quality menu.
#pragma once

#include "core/player/display_caps.h"
#include "core/player/play_source.h"
#include "core/player/variant_choice.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

enum class DeviceKind;

// Sorted in this order: good first.
enum class SourceFit { good, heavy, unsupported };

// One entry of the quality menu before it goes to the player.
struct VariantOption {
    PlaySource source;
    int displayRefreshHz = 0;  // the display's maximum refresh rate; 0: no figure
    QString label;             // variantLabel of the source
    SourceFit fit = SourceFit::good;
    bool isAuto = false;  // the automatic pick

    QString fpsLabel() const;         // frameRateLabelOf the source
    QString resolutionLabel() const;  // resolutionLabelOf the source's video facts
    // "Màn hình chỉ hỗ trợ <hz> Hz" when the source is faster than the display, else none.
    std::optional<QString> refreshNote() const;

    bool operator==(const VariantOption&) const = default;
};

struct VariantSelection {
    // The remembered choice's pick when there is one, else the automatic pick; none when
    // no source can play.
    std::optional<PlaySource> picked;
    // Every source in menu order, unsupported ones included.
    QList<VariantOption> options;
    bool fromChoice = false;  // `picked` came from the remembered choice

    bool operator==(const VariantSelection&) const = default;
};

struct VariantSelectionOptions {
    double bandwidthMbps = 0;  // recently measured throughput; 0: no measurement
    VariantChoice choice;      // the remembered choice; empty: automatic
    bool preferHighFrameRate = false;
    std::optional<SourceVariant> preferVariant;  // the default-quality setting; none: automatic
};

// Dolby Vision without a compatible base layer: profile 5, 7 or 7.x.
bool isDvWithoutCompatibleBase(const SourceVideo& video);

// The source's frame rate exceeds a known refresh rate of the display.
bool isFasterThanDisplay(const PlaySource& source, int displayRefreshHz);

// unsupported for Dolby Vision without a compatible base; heavy above the height limit,
// for HEVC above 1088 lines without a 4K Main10 decoder, or when the measured bandwidth
// is below 1.5 × the source's average bit rate; else good.
SourceFit sourceFit(const PlaySource& source, const DisplayCaps& caps, double bandwidthMbps);

// The source's variant is `variant`; a standard source also matches dv by its "dv" range
// and hdr by an HDR range.
bool matchesVariant(const PlaySource& source, SourceVariant variant);

VariantSelection selectVariant(const DisplayCaps& caps, DeviceKind deviceKind, const QList<PlaySource>& sources,
                               const VariantSelectionOptions& options = {});

}  // namespace kx
