// The subtitle switch on the real libmpv with one external file and no always-on copy
// (what a split pair that could not be merged leaves): whatever the switch was at the
// start, turning it off and on again shows the file's line.
#include "mpv_engine_fixture.h"

namespace {

struct SwitchCase {
    const char* name;
    bool onAtStart;
    bool localCopy;  // an app-written copy of the file, as the styler makes one
};

class MpvSubtitleSwitchTest : public MpvEngineTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    QString mpvText(const QString& name) { return kxtest::await(engine->getMpvText(name)).value_or(QString()); }

    // The line libmpv shows now, as text; empty while none shows.
    QString shownLine() {
        if (mpvText(QStringLiteral("sub-visibility")) != QStringLiteral("yes"))
            return {};
        return mpvText(QStringLiteral("sub-text"));
    }

    QTemporaryDir folder;
};

TEST_P(MpvSubtitleSwitchTest, SwitchingOnShowsTheLoadedFile) {
    makeEngine();
    const QString master = media->hlsUrl(QStringLiteral("s1"));
    PlaybackRequest r = request(master);
    QString served = master;
    served.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
    r.subtitleUrl = served;
    // The halves of a pair whose merge failed stay in the request.
    r.dialogSubtitleUrl = served;
    r.infoSubtitleUrl = served;
    if (GetParam().localCopy) {
        QDir(folder.path()).mkpath(QStringLiteral("korvanta-sub"));
        const QString appFile = folder.path() + QStringLiteral("/korvanta-sub/sub-1-0.ass");
        ASSERT_TRUE(QFile::copy(mediaDir + QStringLiteral("/hls/subtitle.ass"), appFile));
        r.subtitleUrl = appFile;
        r.subtitleStyled = true;
    }
    kxtest::await(engine->setSubtitlesEnabled(GetParam().onAtStart));
    kxtest::await(engine->open(r));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(1.0); })) << playerReport();
    ASSERT_TRUE(kxtest::runUntil([&] { return mpvText(QStringLiteral("sid")) != QStringLiteral("no"); }));
    if (GetParam().onAtStart) {
        ASSERT_TRUE(kxtest::runUntil([&] { return shownLine() == QStringLiteral("Xin chào"); })) << playerReport();
        kxtest::await(engine->setSubtitlesEnabled(false));
        EXPECT_TRUE(kxtest::runUntil([&] { return shownLine().isEmpty(); }));
    } else {
        EXPECT_TRUE(shownLine().isEmpty());
    }

    kxtest::await(engine->setSubtitlesEnabled(true));
    EXPECT_TRUE(engine->status().subtitlesEnabled);
    kxtest::await(engine->seekTo(0));
    EXPECT_TRUE(kxtest::runUntil([&] { return shownLine() == QStringLiteral("Xin chào"); }))
        << "shown: " << shownLine().toStdString() << "; sid " << mpvText(QStringLiteral("sid")).toStdString()
        << "; " << playerReport();
}

INSTANTIATE_TEST_SUITE_P(Switch, MpvSubtitleSwitchTest,
                         ::testing::Values(SwitchCase{"onServed", true, false}, SwitchCase{"offServed", false, false},
                                           SwitchCase{"onCopy", true, true}, SwitchCase{"offCopy", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
