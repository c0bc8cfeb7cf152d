// The playback pieces of the free HD watch page: the engine request of a stream source,
// and the embed view's navigation rule with the one pass for the page it writes itself.
#include "features/free_hd/free_hd_playback.h"

#include <gtest/gtest.h>

namespace {

kx::FreeHdSource freeHdStream(const char* server, const char* url) {
    return {server, kx::FreeHdSourceKind::m3u8, url};
}

TEST(FreeHdPlaybackRequest, AStreamStartsFromTheBeginningWithNoChoices) {
    const kx::FreeHdPlayerArgs args{"kiem-anh", "12", "Kiếm Ảnh", "Tập 12",
                                    {freeHdStream("A", "https://a.test/1.m3u8"), freeHdStream("B", "https://b.test/1.m3u8")},
                                    0};
    const kx::PlaybackRequest request = kx::freeHdPlaybackRequest(args, 1);
    kx::PlaybackRequest expected;
    expected.movieId = "hoat-hinh/kiem-anh";
    expected.episodeId = "12";
    expected.sourceId = "B";
    expected.kind = kx::SourceKind::hls;
    expected.url = "https://b.test/1.m3u8";
    expected.title = "Kiếm Ảnh";
    expected.episodeTitle = "Tập 12";
    expected.variant = "Full HD";
    EXPECT_EQ(request, expected);
    // Everything else stays at the request's defaults: no subtitles, resume, choices.
    EXPECT_EQ(request.subtitleUrl, std::nullopt);
    EXPECT_EQ(request.resumeSec, 0);
    EXPECT_TRUE(request.headers.isEmpty());
    EXPECT_TRUE(request.variants.isEmpty());
    EXPECT_TRUE(request.episodes.isEmpty());
    EXPECT_TRUE(request.mirrors.isEmpty());
    EXPECT_EQ(request.gestures, kx::PlayerGestureSettings{});
}

TEST(FreeHdEmbedNavigation, LetsThroughTheOwnPageOnceTheBaseAndTheAllowedHostsOnly) {
    const kx::FreeHdEmbedSettings settings{{"embed.test", "nguon.test"}, "https://dich-vu.test/"};
    kx::FreeHdEmbedNavigation rule(settings);
    const QString ownPage = "data:text/html;charset=UTF-8,%3Chtml%3E";

    // Not armed: the view's own page is refused like any data address.
    EXPECT_FALSE(rule.allows(ownPage, true));
    rule.armOwnPage();
    EXPECT_FALSE(rule.allows(ownPage, false));  // a sub-frame never uses the pass
    EXPECT_TRUE(rule.allows(ownPage, true));
    EXPECT_FALSE(rule.allows(ownPage, true));  // used up

    const struct {
        const char* url;
        bool mainFrame;
        bool allowed;
    } cases[] = {
        {"about:blank", true, true},
        {"about:blank", false, true},
        {"https://dich-vu.test/", true, true},
        {"https://embed.test/nhung/1", false, true},
        {"https://www.nguon.test/xem/1", false, true},
        {"https://embed.test/nhung/1", true, true},
        {"data:text/html;charset=UTF-8,%3Cscript%3E", true, false},
        {"data:text/html,khac", false, false},
        {"https://ben-thu-ba.test/", false, false},
        {"https://ben-thu-ba.test/", true, false},
        {"http://embed.test/nhung/1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rule.allows(c.url, c.mainFrame), c.allowed) << c.url << " main " << c.mainFrame;
        // The requests of the pages follow the same host rule; the own page's form is
        // the navigation rule's alone to gate.
        if (!QString::fromLatin1(c.url).startsWith(ownPage.left(29)))
            EXPECT_EQ(rule.allowsRequest(c.url, c.mainFrame), c.allowed) << c.url << " main " << c.mainFrame;
    }
}

TEST(FreeHdEmbedNavigation, RequestsOfThePagesPassOnlyToTheAllowedHosts) {
    const kx::FreeHdEmbedNavigation rule(kx::FreeHdEmbedSettings{{"embed.test"}, "https://dich-vu.test/"});
    const struct {
        const char* url;
        bool mainFrame;
        bool allowed;
    } cases[] = {
        // The view's own page, as its main frame loads it after the navigation rule let it.
        {"data:text/html;charset=UTF-8,%3Chtml%3E", true, true},
        {"data:text/html;charset=UTF-8,%3Chtml%3E", false, false},
        {"https://embed.test/nhung/1/clip.webm", false, true},
        {"https://cdn.embed.test/player.js", false, true},
        {"https://ben-thu-ba.test/kich-ban.js", false, false},
        {"https://127.0.0.2/anh.png", false, false},
        {"https://embed.test.ben-thu-ba.test/x", false, false},
        {"http://embed.test/nhung/1", false, false},
        {"wss://embed.test/socket", false, false},
        {"https://embed.test:8443/nhung/1", false, false},
        {"blob:https://embed.test/5e1c", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule.allowsRequest(c.url, c.mainFrame), c.allowed) << c.url << " main " << c.mainFrame;
}

}  // namespace
