/*
 * Rates how well each source suits the device, then turns the list into one pick and an ordered
 * quality menu. selectVariant works out the fits once and sorts copies of the list by chains of
 * three-way comparisons: one chain for the automatic pick, one for the remembered choice, one for
 * the menu. A remembered variant wins when some source has it; otherwise the automatic pick
 * stands. Apart from constant rank lists nothing is kept between calls.
 */
#include "core/player/variant_selection.h"

#include "core/layout/form_factor.h"
#include "core/player/variant_labels.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace kx {

namespace {

// A three-way comparison; each sort key decides only when the earlier ones tie.
using PlaySourceOrder = std::function<int(const PlaySource&, const PlaySource&)>;

template <typename T>
int compareSourceKeys(const T& a, const T& b) {
    // Only operator< is needed, so enums work too and sort by declaration order; that is what puts
    // SourceFit::good ahead of heavy and unsupported.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// `true` first.
int sourceKeyTrueFirst(bool a, bool b) {
    return compareSourceKeys(!a, !b);
}

// The first key that tells two sources apart decides, so the order of `keys` is their priority.
// The sort is stable: sources that tie on every key stay in the order they came in.
QList<PlaySource> sortedPlaySources(QList<PlaySource> sources, const QList<PlaySourceOrder>& keys) {
    std::stable_sort(sources.begin(), sources.end(), [&keys](const PlaySource& a, const PlaySource& b) {
        for (const PlaySourceOrder& key : keys) {
            if (const int order = key(a, b); order != 0)
                return order < 0;
        }
        return false;
    });
    return sources;
}

int variantPositionIn(const QList<SourceVariant>& list, SourceVariant variant) {
    return static_cast<int>(list.indexOf(variant));
}

// The variants' rank for the automatic pick: the device's list, then the variants it
// leaves out, in the full order.
int variantRank(DeviceKind deviceKind, SourceVariant variant) {
    static const QList<SourceVariant> desktop = {SourceVariant::sdr, SourceVariant::standard, SourceVariant::hq,
                                                 SourceVariant::hdr, SourceVariant::h264};
    static const QList<SourceVariant> elsewhere = {SourceVariant::hq, SourceVariant::sdr, SourceVariant::standard,
                                                   SourceVariant::h264};
    static const QList<SourceVariant> full = {SourceVariant::sdr, SourceVariant::standard, SourceVariant::hq,
                                              SourceVariant::hdr, SourceVariant::dv,       SourceVariant::h264};
    const QList<SourceVariant>& listed = deviceKind == DeviceKind::desktop ? desktop : elsewhere;
    const int listedAt = variantPositionIn(listed, variant);
    // Variants outside the device's list follow all the listed ones. Away from the desktop hdr is
    // not listed and gets 4 + 3 = 7, behind h264 at 3; dv gets 4 + 4 = 8.
    return listedAt >= 0 ? listedAt : static_cast<int>(listed.size()) + variantPositionIn(full, variant);
}

// The same on every device. A variant absent from this list would get -1 and sort ahead of dv, so
// a new one needs a place here.
int menuVariantRank(SourceVariant variant) {
    static const QList<SourceVariant> menu = {SourceVariant::dv,  SourceVariant::hdr,      SourceVariant::hq,
                                              SourceVariant::sdr, SourceVariant::standard, SourceVariant::h264};
    return variantPositionIn(menu, variant);
}

}  // namespace

QString VariantOption::fpsLabel() const {
    return frameRateLabelOf(source);
}

QString VariantOption::resolutionLabel() const {
    return resolutionLabelOf(source.video);
}

std::optional<QString> VariantOption::refreshNote() const {
    if (!isFasterThanDisplay(source, displayRefreshHz))
        return std::nullopt;
    return QStringLiteral("Màn hình chỉ hỗ trợ ") + QString::number(displayRefreshHz) + QStringLiteral(" Hz");
}

bool isDvWithoutCompatibleBase(const SourceVideo& video) {
    const QString profile = video.dvProfile.value_or(QString());
    if (profile.startsWith(QLatin1Char('5')))
        return true;
    const QString trimmed = profile.trimmed();
    // The dot keeps out other numbers that begin with 7: "7.6" matches, "76" does not.
    return trimmed == QLatin1String("7") || trimmed.startsWith(QLatin1String("7."));
}

bool isFasterThanDisplay(const PlaySource& source, int displayRefreshHz) {
    return displayRefreshHz > 0 && source.fps > displayRefreshHz;
}

// The first check that hits returns, and the unsupported one runs first, so such a source is never
// reported as merely heavy. A source without video facts is judged by bandwidth alone.
SourceFit sourceFit(const PlaySource& source, const DisplayCaps& caps, double bandwidthMbps) {
    if (source.video) {
        const SourceVideo& video = *source.video;
        if (isDvWithoutCompatibleBase(video))
            return SourceFit::unsupported;
        if (caps.maxHeight > 0 && video.height > caps.maxHeight)
            return SourceFit::heavy;
        if (!caps.hevcMain10_4k && video.isHevc() && video.height > 1088)
            return SourceFit::heavy;
    }
    // The average rate needs half as much again in reserve: 8000 kbps asks for 8000 × 1.5 / 1000 =
    // 12 Mbps, so 10 Mbps measured is heavy and 12 is good. Either figure at 0 skips the test.
    if (bandwidthMbps > 0 && source.bitrateAvgKbps > 0 && bandwidthMbps < source.bitrateAvgKbps * 1.5 / 1000)
        return SourceFit::heavy;
    return SourceFit::good;
}

bool matchesVariant(const PlaySource& source, SourceVariant variant) {
    if (source.variant == variant)
        return true;
    if (source.variant != SourceVariant::standard)
        return false;
    const QString range = source.video ? source.video->range : QString();
    if (variant == SourceVariant::dv)
        return range == QLatin1String("dv");
    if (variant == SourceVariant::hdr)
        return range == QLatin1String("hdr10") || range == QLatin1String("hdr10plus") || range == QLatin1String("hlg");
    return false;
}

VariantSelection selectVariant(const DisplayCaps& caps, DeviceKind deviceKind, const QList<PlaySource>& sources,
                               const VariantSelectionOptions& options) {
    const int refreshHz = caps.maxRefreshHz;
    const bool hlsFirst = options.choice.kind == SourceKind::hls;
    const bool preferHigh = options.preferHighFrameRate;

    const auto over = [refreshHz](const PlaySource& source) { return isFasterThanDisplay(source, refreshHz); };
    const auto wantedHigh = [&over](const PlaySource& source) { return source.fps >= 48 && !over(source); };
    const PlaySourceOrder kindOrder = [hlsFirst](const PlaySource& a, const PlaySource& b) {
        const auto rank = [hlsFirst](SourceKind kind) { return (kind == SourceKind::hls) == hlsFirst ? 0 : 1; };
        return compareSourceKeys(rank(a.kind), rank(b.kind));
    };
    // Without the preference the lowest rate leads. With it, rates the display can show go first,
    // the highest of them leading: at 60 Hz, sources of 24, 60 and 120 fps come out as 60, 24,
    // 120.
    const PlaySourceOrder fpsOrder = [preferHigh, &over](const PlaySource& a, const PlaySource& b) {
        if (!preferHigh)
            return compareSourceKeys(a.fps, b.fps);
        if (const int order = sourceKeyTrueFirst(!over(a), !over(b)); order != 0)
            return order;
        return compareSourceKeys(b.fps, a.fps);
    };

    // The comparisons ask for a fit many times, so each is worked out once. The table is keyed by
    // id, so ids have to be distinct within the list.
    QHash<QString, SourceFit> fits;
    for (const PlaySource& source : sources)
        fits.insert(source.id, sourceFit(source, caps, options.bandwidthMbps));
    const auto fitOf = [&fits](const PlaySource& source) { return fits.value(source.id, SourceFit::good); };

    // The order of appending is the priority. The fit comes first, so a heavy source never beats a
    // good one, whatever the settings prefer.
    QList<PlaySourceOrder> autoKeys;
    autoKeys.append(
        [&fitOf](const PlaySource& a, const PlaySource& b) { return compareSourceKeys(fitOf(a), fitOf(b)); });
    autoKeys.append(
        [&over](const PlaySource& a, const PlaySource& b) { return sourceKeyTrueFirst(!over(a), !over(b)); });
    if (options.preferVariant) {
        const SourceVariant preferred = *options.preferVariant;
        autoKeys.append([preferred](const PlaySource& a, const PlaySource& b) {
            return sourceKeyTrueFirst(matchesVariant(a, preferred), matchesVariant(b, preferred));
        });
    }
    // Stands ahead of the kind and the variant rank, so a 60 fps source the display can show beats
    // a 24 fps one of the leading kind. fpsOrder, as the last key, only settles what is still
    // tied.
    if (preferHigh)
        autoKeys.append([&wantedHigh](const PlaySource& a, const PlaySource& b) {
            return sourceKeyTrueFirst(wantedHigh(a), wantedHigh(b));
        });
    autoKeys.append(kindOrder);
    autoKeys.append([deviceKind](const PlaySource& a, const PlaySource& b) {
        return compareSourceKeys(variantRank(deviceKind, a.variant), variantRank(deviceKind, b.variant));
    });
    autoKeys.append(fpsOrder);

    std::optional<PlaySource> automatic;
    // Unsupported sources sort last, so this takes the first entry or, when all are unsupported,
    // nothing.
    for (const PlaySource& source : sortedPlaySources(sources, autoKeys)) {
        if (fitOf(source) != SourceFit::unsupported) {
            automatic = source;
            break;
        }
    }

    std::optional<PlaySource> remembered;
    if (options.choice.variant) {
        QList<PlaySource> sameVariant;
        for (const PlaySource& source : sources) {
            // Plain equality, not matchesVariant: a standard source with an HDR range does not
            // answer a remembered hdr.
            if (source.variant == *options.choice.variant)
                sameVariant.append(source);
        }
        QList<PlaySourceOrder> choiceKeys{kindOrder};
        // The remembered rate is a wish, not a filter: with 60 remembered and only 24 and 50 fps
        // on offer in one kind, both tie here and fpsOrder decides.
        if (options.choice.fps) {
            const qint64 fps = *options.choice.fps;
            choiceKeys.append([fps](const PlaySource& a, const PlaySource& b) {
                return sourceKeyTrueFirst(a.fps == fps, b.fps == fps);
            });
        }
        choiceKeys.append(fpsOrder);
        const QList<PlaySource> ordered = sortedPlaySources(sameVariant, choiceKeys);
        if (!ordered.isEmpty())
            remembered = ordered.first();
    }

    VariantSelection selection;
    selection.fromChoice = remembered.has_value();
    selection.picked = remembered ? remembered : automatic;
    const QList<PlaySourceOrder> menuKeys{
        [](const PlaySource& a, const PlaySource& b) {
            return compareSourceKeys(menuVariantRank(a.variant), menuVariantRank(b.variant));
        },
        kindOrder,
        [](const PlaySource& a, const PlaySource& b) { return compareSourceKeys(a.fps, b.fps); },
    };
    for (const PlaySource& source : sortedPlaySources(sources, menuKeys)) {
        // `automatic` is a copy, so its entry is found by comparing values. The flag marks the
        // automatic pick even when the remembered choice is the one picked.
        const bool isAuto = automatic && *automatic == source;
        selection.options.append(VariantOption{source, refreshHz, variantLabel(source), fitOf(source), isAuto});
    }
    return selection;
}

}  // namespace kx
