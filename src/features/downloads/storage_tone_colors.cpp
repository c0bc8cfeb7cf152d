/*
 * Maps a storage tone to a text and box colour pair from the palette; the unknown tone leaves the
 * switch and gets the muted pair below it, as would a value outside the enum.
 */
#include "features/downloads/storage_tone_colors.h"

#include "theme/palette.h"

namespace kx {

StorageToneColors storageToneColors(StorageTone tone) {
    switch (tone) {
    case StorageTone::ok:
        return {palette::color(palette::green), palette::color(palette::greenContainer)};
    case StorageTone::warn:
        return {palette::color(palette::gold), palette::color(palette::goldContainer)};
    case StorageTone::block:
        return {palette::color(palette::coral), palette::color(palette::errorContainer)};
    case StorageTone::unknown:
        break;
    }
    return {palette::color(palette::textMuted), palette::color(palette::surfaceHigh)};
}

}  // namespace kx
