// Mirror addresses, the mirror switcher and the stall window.
#include "core/player/mirror_address_rules.h"
#include "core/player/mirror_stall_window.h"
#include "core/player/mirror_switcher.h"
#include "core/player/playback_request.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

PlayMirror switchingMirror(const char* id, const char* base) {
    return {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(base)};
}

QString idOrNone(const std::optional<PlayMirror>& mirror) {
    return mirror ? mirror->id : QStringLiteral("(none)");
}

const PlayMirror switchA = switchingMirror("a", "https://a.example/cdn");
const PlayMirror switchB = switchingMirror("b", "https://b.example/cdn");
const PlayMirror switchC = switchingMirror("c", "https://c.example/cdn");
constexpr qint64 switchT0 = 1000000;

}  // namespace

TEST(MirrorAddressRules, ServingMirror) {
    const PlayMirror v = switchingMirror("v", "https://m.example/v");
    const PlayMirror v2 = switchingMirror("v2", "https://m.example/v2");
    const PlayMirror empty = switchingMirror("e", "");
    const QList<PlayMirror> mirrors{empty, v, v2};
    const struct {
        const char* url;
        const char* mirror;
    } cases[] = {
        {"https://m.example/v2/seg.ts", "v2"},
        {"https://m.example/v/seg.ts", "v"},
        {"https://m.example/vx/seg.ts", "(none)"},
        {"https://m.example/v", "v"},
        {"https://m.example/v2", "v2"},
        {"https://m.example/v?token=1", "v"},
        {"https://m.example/v#frag", "v"},
        {"https://m.example/v2?x", "v2"},
        {"https://other.example/v/seg.ts", "(none)"},
        {"", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOrNone(mirrorOfUrl(QString::fromUtf8(c.url), mirrors)), QString::fromUtf8(c.mirror)) << c.url;

    // Equal bases: the earlier mirror wins.
    const PlayMirror twin = switchingMirror("twin", "https://m.example/v");
    EXPECT_EQ(idOrNone(mirrorOfUrl(QStringLiteral("https://m.example/v/x"), {twin, v})), QStringLiteral("twin"));
}

TEST(MirrorAddressRules, Retarget) {
    const QList<PlayMirror> mirrors{switchA, switchB};
    const QString onA = QStringLiteral("https://a.example/cdn/media/hls/master.m3u8?sig=1");
    EXPECT_EQ(retargetMirrorUrl(onA, mirrors, switchB), QStringLiteral("https://b.example/cdn/media/hls/master.m3u8?sig=1"));
    EXPECT_EQ(retargetMirrorUrl(onA, mirrors, switchA), onA);
    const QString elsewhere = QStringLiteral("https://x.example/cdn/a");
    EXPECT_EQ(retargetMirrorUrl(elsewhere, mirrors, switchB), elsewhere);
    EXPECT_EQ(retargetMirrorUrl(QStringLiteral("https://a.example/cdn"), mirrors, switchB), switchB.base);

    PlaybackRequest request;
    request.url = onA;
    request.subtitleUrl = QStringLiteral("https://a.example/cdn/sub.vtt");
    request.dialogSubtitleUrl = QStringLiteral("https://a.example/cdn/d.ass");
    request.alwaysOnSubtitleUrl = QStringLiteral("/tmp/korvanta-sub/sub-1-2.ass");
    request.thumbnails = PlaybackThumbnails{QStringLiteral("https://a.example/cdn/s.jpg"),
                                            QStringLiteral("https://a.example/cdn/t.vtt")};
    request.mirrors = {switchA, switchB, switchC};
    const PlaybackRequest moved = retargetPlaybackRequest(request, switchC);
    EXPECT_EQ(moved.url, QStringLiteral("https://c.example/cdn/media/hls/master.m3u8?sig=1"));
    EXPECT_EQ(moved.subtitleUrl, QStringLiteral("https://c.example/cdn/sub.vtt"));
    EXPECT_EQ(moved.dialogSubtitleUrl, QStringLiteral("https://c.example/cdn/d.ass"));
    EXPECT_EQ(moved.infoSubtitleUrl, std::nullopt);
    EXPECT_EQ(moved.alwaysOnSubtitleUrl, request.alwaysOnSubtitleUrl);
    EXPECT_EQ(moved.thumbnails->sprite, QStringLiteral("https://c.example/cdn/s.jpg"));
    EXPECT_EQ(moved.thumbnails->vtt, QStringLiteral("https://c.example/cdn/t.vtt"));
    EXPECT_EQ(moved.mirrors, (QList<PlayMirror>{switchC, switchA, switchB}));

    PlaybackRequest single = request;
    single.mirrors = {switchA};
    EXPECT_EQ(retargetPlaybackRequest(single, switchB), single);
}

TEST(MirrorAddressRules, MirrorsWithFirst) {
    const QList<PlayMirror> mirrors{switchA, switchB, switchC};
    EXPECT_EQ(mirrorsWithFirst(mirrors, switchB), (QList<PlayMirror>{switchB, switchA, switchC}));
    EXPECT_EQ(mirrorsWithFirst(mirrors, switchA), mirrors);
    EXPECT_EQ(mirrorsWithFirst(mirrors, switchingMirror("z", "https://z.example")), mirrors);
    EXPECT_EQ(mirrorsWithFirst({}, switchA), QList<PlayMirror>{});
}

TEST(MirrorSwitcher, NextMirrorAndManualTarget) {
    MirrorSwitcher switcher;
    switcher.startEpisode({switchA, switchB, switchC}, switchB, switchT0);
    EXPECT_EQ(idOrNone(switcher.onNetwork(3, 0, switchT0)), QStringLiteral("c"));
    EXPECT_EQ(idOrNone(switcher.manualTarget(switchT0)), QStringLiteral("c"));

    // C full while not current: blocked, no target.
    EXPECT_EQ(switcher.onFull(switchT0, switchC), std::nullopt);
    EXPECT_TRUE(switcher.isBlocked(switchC, switchT0));
    EXPECT_EQ(idOrNone(switcher.onNetwork(3, 0, switchT0)), QStringLiteral("a"));

    switcher.onFull(switchT0, switchA);
    EXPECT_EQ(switcher.onNetwork(3, 0, switchT0), std::nullopt);
    EXPECT_EQ(idOrNone(switcher.manualTarget(switchT0)), QStringLiteral("c"));
    EXPECT_EQ(idOrNone(switcher.pickStart({switchA, switchB, switchC}, switchA, switchT0)), QStringLiteral("b"));

    // Blocks last 15 minutes and outlive the episode.
    switcher.startEpisode({switchA, switchB, switchC}, switchB, switchT0 + 1);
    EXPECT_TRUE(switcher.isBlocked(switchA, switchT0 + MirrorSwitcher::fullBlockMs - 1));
    EXPECT_FALSE(switcher.isBlocked(switchA, switchT0 + MirrorSwitcher::fullBlockMs));
    EXPECT_EQ(idOrNone(switcher.onNetwork(3, 0, switchT0 + MirrorSwitcher::fullBlockMs)), QStringLiteral("c"));
}

TEST(MirrorSwitcher, FullServer) {
    MirrorSwitcher switcher;
    switcher.startEpisode({switchA, switchB, switchC}, switchA, switchT0);
    EXPECT_EQ(idOrNone(switcher.onFull(switchT0, switchA)), QStringLiteral("b"));
    switcher.switched(switchB, switchT0);
    EXPECT_EQ(idOrNone(switcher.onFull(switchT0, switchB)), QStringLiteral("c"));

    MirrorSwitcher lone;
    lone.startEpisode({switchA}, switchA, switchT0);
    EXPECT_EQ(lone.onFull(switchT0, switchA), std::nullopt);
    EXPECT_FALSE(lone.isBlocked(switchA, switchT0));  // nothing recorded
}

TEST(MirrorSwitcher, SwitchGapOutlivesEpisodes) {
    MirrorSwitcher switcher;
    switcher.startEpisode({switchA, switchB}, switchA, switchT0);
    switcher.switched(switchB, switchT0);
    switcher.startEpisode({switchA, switchB}, switchB, switchT0 + 1000);
    EXPECT_EQ(switcher.onNetwork(5, 0, switchT0 + 9 * 60000), std::nullopt);
    EXPECT_EQ(idOrNone(switcher.onNetwork(5, 0, switchT0 + 10 * 60000)), QStringLiteral("a"));
}

TEST(MirrorSwitcher, StallAndWaitThresholds) {
    MirrorSwitcher switcher;
    switcher.startEpisode({switchA, switchB}, switchA, switchT0);
    EXPECT_EQ(switcher.onNetwork(2, 14999, switchT0), std::nullopt);
    EXPECT_EQ(idOrNone(switcher.onNetwork(3, 14999, switchT0)), QStringLiteral("b"));
    EXPECT_EQ(idOrNone(switcher.onNetwork(2, 15000, switchT0)), QStringLiteral("b"));

    MirrorSwitcher noCurrent;
    noCurrent.startEpisode({switchA, switchB}, std::nullopt, switchT0);
    EXPECT_EQ(noCurrent.onNetwork(9, 99999, switchT0), std::nullopt);
    EXPECT_EQ(noCurrent.manualTarget(switchT0), std::nullopt);

    // A current mirror no longer in the list: the whole list is searched.
    MirrorSwitcher stray;
    stray.startEpisode({switchA, switchB}, switchC, switchT0);
    EXPECT_EQ(idOrNone(stray.onNetwork(3, 0, switchT0)), QStringLiteral("a"));
    EXPECT_EQ(mirrorSwitchReasonText(MirrorSwitchReason::autoSwitch), QStringLiteral("MirrorSwitchReason.auto"));
}

TEST(MirrorStallWindow, StallsAndWaits) {
    MirrorStallWindow window;
    window.add(0, 2, 1000);  // the first sample records no stall
    EXPECT_EQ(window.stallsWithin(0), 0);
    EXPECT_EQ(window.currentWaitMs(), 0);
    window.add(1000, 5, 3000);
    EXPECT_EQ(window.stallsWithin(1000), 3);
    EXPECT_EQ(window.currentWaitMs(), 2000);
    window.add(2000, 5, 8000);
    EXPECT_EQ(window.currentWaitMs(), 7000);
    window.add(3000, 5, 8000);
    EXPECT_EQ(window.currentWaitMs(), 0);

    EXPECT_EQ(window.stallsWithin(1000 + MirrorStallWindow::windowMs), 3);
    EXPECT_EQ(window.stallsWithin(1001 + MirrorStallWindow::windowMs), 0);
    EXPECT_EQ(window.stallsWithin(999), 0);  // stall times in the future do not count

    window.reset();
    window.add(10000, 9, 0);
    EXPECT_EQ(window.stallsWithin(10000), 0);
}
