// HLS master playlists as the local remux and the mirror probe read them.
// Beyond no crash: every address the master reader keeps passes the playback address
// rule (a playlist cannot point the remux at this machine's files); the chosen variant is
// one of the list with the greatest height; the audio languages are lower case; the probe
// finds a first address exactly when the playlist has a line it can use.
#include "fuzz_support.h"

#include "core/external_player/hls_master.h"
#include "core/player/mirror_probe_rules.h"
#include "core/player/playback_address_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kxfuzz::textOf(data, size);
    const QString masterUrl = QStringLiteral("https://media.korvanta.test/phim/1/master.m3u8");
    const kx::HlsMaster master = kx::parseHlsMaster(text, masterUrl);
    for (const kx::HlsVariant& variant : master.variants)
        KX_FUZZ_REQUIRE(kx::isAllowedPlaybackUrl(variant.uri), "a kept variant address may be played");
    for (const kx::HlsAudio& audio : master.audios) {
        KX_FUZZ_REQUIRE(kx::isAllowedPlaybackUrl(audio.uri), "a kept audio address may be played");
        KX_FUZZ_REQUIRE(audio.language == audio.language.toLower(), "an audio language is lower case");
        (void)kx::audioLabel(audio);
    }
    const std::optional<kx::HlsVariant> best = kx::pickBestVariant(master.variants);
    KX_FUZZ_REQUIRE(best.has_value() == !master.variants.isEmpty(), "a best variant exactly when there are any");
    if (best) {
        bool listed = false;
        for (const kx::HlsVariant& variant : master.variants) {
            KX_FUZZ_REQUIRE(variant.height <= best->height, "no variant is taller than the best");
            listed = listed || (variant.uri == best->uri && variant.height == best->height);
        }
        KX_FUZZ_REQUIRE(listed, "the best variant is one of the list");
    }
    (void)kx::hlsAttributes(text);

    if (const std::optional<kx::HlsFirstUri> first = kx::firstHlsUri(text)) {
        KX_FUZZ_REQUIRE(!first->uri.isEmpty(), "a first address is not empty");
        KX_FUZZ_REQUIRE(text.contains(first->uri), "the first address is written in the playlist");
    }
    return 0;
}
