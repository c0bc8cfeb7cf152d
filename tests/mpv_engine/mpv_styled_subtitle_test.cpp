// A styled copy made by the subtitle styler plays through the real libmpv, and the engine
// keeps it pinned against the styler's clean-up while its request points at it.
#include "core/player/app_subtitle_pins.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_text_fetch.h"
#include "mpv_engine_fixture.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"

namespace {

QString styledTestMpvText(MpvPlayerEngine& engine, const QString& name) {
    return kxtest::await(engine.getMpvText(name)).value_or(QString());
}

// The file names of libmpv's external subtitle tracks.
QStringList styledTestExternalSubtitles(MpvPlayerEngine& engine) {
    QStringList files;
    for (int i = 0; i < 32; ++i) {
        const QString prefix = QStringLiteral("track-list/%1/").arg(i);
        if (!kxtest::await(engine.getMpvText(prefix + QStringLiteral("id"))))
            break;
        if (styledTestMpvText(engine, prefix + QStringLiteral("type")) == QStringLiteral("sub"))
            files << styledTestMpvText(engine, prefix + QStringLiteral("external-filename"));
    }
    return files;
}

TEST_F(MpvEngineTest, ReloadingAStyledCopyPlaysItAndPinsIt) {
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/korvanta-sub");
    auto fetch = [](QString url, HlsSubtitleStyler::Headers headers) {
        auto transport = std::make_shared<http::NetworkTransport>(http::TlsTrust::only(kxtest::testTls().ca));
        return fetchSubtitleText(std::move(url), std::move(headers), std::move(transport));
    };
    HlsSubtitleStyler styler(fetch, [folder] { return folder; });

    makeEngine();
    const QString master = media->hlsUrl(QStringLiteral("s1"));
    PlaybackRequest r = request(master);
    QString served = master;
    served.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
    r.subtitleUrl = served;
    kxtest::await(engine->open(r));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.5); })) << playerReport();

    const QString styled =
        kxtest::await(styler.styledPath(served, SubtitleStyle::defaults().copyWith({.fontSize = 40}), {}), 20000);
    ASSERT_NE(styled, served);
    kxtest::await(engine->reloadSubtitle(styled, true, false));
    EXPECT_TRUE(engine->status().request->subtitleStyled);
    ASSERT_TRUE(kxtest::runUntil([&] { return styledTestExternalSubtitles(*engine).contains(styled); }))
        << styledTestExternalSubtitles(*engine).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(AppSubtitlePins::instance().pinnedFiles().contains(styled));

    // Later copies leave the pinned one in place.
    for (int i = 0; i < 3; ++i)
        kxtest::await(styler.rawPath(served, {}), 20000);
    EXPECT_TRUE(QFileInfo::exists(styled));

    kxtest::await(engine->dispose());
    EXPECT_FALSE(AppSubtitlePins::instance().pinnedFiles().contains(styled));
}

}  // namespace
