// Rewriting the addresses of a playlist: which lines and attributes are addresses, what
// each leads to, and what stays as it was.
#include "core/external_player/hls_playlist_rewrite.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Puts a visible mark around each mapped address: "<P ...>" when the rewriter reports a playlist,
// "<M ...>" for the other kind. One string comparison then checks the kind, the resolved address
// and exactly where the replacement starts and ends. An empty resolved address still shows, as "<M
// >".
QString rewriteTestMapped(const QString& text, const QString& base) {
    return rewriteHlsPlaylist(text, QUrl(base), [](const QString& resolved, HlsLinkKind kind) {
        return (kind == HlsLinkKind::playlist ? QStringLiteral("<P ") : QStringLiteral("<M ")) + resolved +
               QLatin1Char('>');
    });
}

}  // namespace

TEST(HlsPlaylistRewriteTest, EveryAddressLeadsWhereTheMapSaysAndTheRestStays) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // The expected texts end their lines in a bare \n even where the input has \r\n, and an
    // unterminated last line gains one, so the result is not a byte copy of the input even where
    // no address changes. Blank lines survive, including the one between a stream tag and its
    // address, which must not make that address lose its playlist kind.
    const Case cases[] = {
        {"a media playlist: segments, key and initialisation section, resolved against the playlist",
         QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-KEY:METHOD=AES-128,URI=\"../k/key.bin\",IV=0x1\n"
                        "#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2.0,\nseg%201.ts?exp=1&sig=a\n"
                        "# a comment with URI=\"x.ts\"\n\n#EXTINF:2.0,\nhttps://other.example/abs.ts\n#EXT-X-ENDLIST\n"),
         QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n"
                        "#EXT-X-KEY:METHOD=AES-128,URI=\"<M https://cdn.example/a/k/key.bin>\",IV=0x1\n"
                        "#EXT-X-MAP:URI=\"<M https://cdn.example/a/b/init.mp4>\"\n#EXTINF:2.0,\n"
                        "<M https://cdn.example/a/b/seg%201.ts?exp=1&sig=a>\n# a comment with URI=\"x.ts\"\n\n"
                        "#EXTINF:2.0,\n<M https://other.example/abs.ts>\n#EXT-X-ENDLIST\n")},
        {"a master: variants and renditions are playlists; a URI inside a quoted value is not one",
         QStringLiteral("#EXTM3U\r\n#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"A, URI=b\",URI=\"/au/ja.m3u8\"\r\n"
                        "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=1280x720\r\n\r\nv/720.m3u8\r\n"
                        "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=1,URI=\"if.m3u8\"\r\n"),
         QStringLiteral("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,NAME=\"A, URI=b\",URI=\"<P https://cdn.example/au/ja.m3u8>\"\n"
                        "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=1280x720\n\n<P https://cdn.example/a/b/v/720.m3u8>\n"
                        "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=1,URI=\"<P https://cdn.example/a/b/if.m3u8>\"\n")},
        {"a reference that is no address is mapped from nothing; the last line needs no end",
         QStringLiteral("#EXTINF:2,\nhttp://[broken\n#EXTINF:2,\nlast.ts"),
         QStringLiteral("#EXTINF:2,\n<M >\n#EXTINF:2,\n<M https://cdn.example/a/b/last.ts>\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is a file in /a/b/, so "../k/key.bin" becomes /a/k/key.bin, "init.mp4" becomes
        // /a/b/init.mp4, and "/au/ja.m3u8" replaces the whole path.
        EXPECT_EQ(rewriteTestMapped(c.text, QStringLiteral("https://cdn.example/a/b/v.m3u8")), c.expected);
    }
}
