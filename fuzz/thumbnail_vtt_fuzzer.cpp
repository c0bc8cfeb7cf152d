// WebVTT thumbnail tracks of the seek preview.
// Beyond no crash: the cues come sorted by start; every usable cue has a tile and an
// image address the player may open; the cue for a time starts at or before it (unless it
// is the first cue); a time written without signs that reads is not negative.
#include "fuzz_support.h"

#include "core/player/playback_address_rules.h"
#include "core/player/thumbnail_vtt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString track = kxfuzz::textOf(data, size);
    const QList<kx::ThumbnailCue> cues =
        kx::parseThumbnailVtt(track, QStringLiteral("https://img.korvanta.test/phim/1/sprite.jpg"),
                              QStringLiteral("https://img.korvanta.test/phim/1/thumbs.vtt"));
    for (qsizetype i = 1; i < cues.size(); ++i)
        KX_FUZZ_REQUIRE(cues[i - 1].startUs <= cues[i].startUs, "cues are sorted by start");
    for (const kx::ThumbnailCue& cue : kx::usableThumbnailCues(cues)) {
        KX_FUZZ_REQUIRE(cue.tile.has_value(), "a usable cue has a tile");
        KX_FUZZ_REQUIRE(kx::isAllowedPlaybackUrl(cue.image), "a usable cue's image may be opened");
    }
    if (!cues.isEmpty()) {
        for (const qint64 position : {qint64(0), cues.first().startUs, cues.last().startUs + 1, qint64(1) << 40}) {
            const std::optional<kx::ThumbnailCue> cue = kx::thumbnailCueAt(cues, position);
            KX_FUZZ_REQUIRE(cue.has_value(), "a track with cues has one for every time");
            KX_FUZZ_REQUIRE(cue->startUs <= position || *cue == cues.first(), "the cue for a time starts by then");
        }
    }
    // Each line again as a time, the way the cue timings are read.
    for (const QString& line : track.split(QLatin1Char('\n'))) {
        for (const QString& part : line.split(QStringLiteral("-->"))) {
            const QString time = part.trimmed();
            if (time.contains(QLatin1Char('-')))
                continue;  // signed minutes and seconds are read as written
            if (const std::optional<qint64> us = kx::parseVttTime(time))
                KX_FUZZ_REQUIRE(*us >= 0, "a time without signs is not negative");
        }
    }
    return 0;
}
