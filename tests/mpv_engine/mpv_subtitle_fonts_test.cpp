// The subtitles draw in the bundled fonts: every player reads the app's own libmpv
// configuration folder, which holds the font files and nothing a person's own libmpv
// set-up could put there.
#include "core/player/media_engine.h"
#include "core/player/mpv_config_folder.h"
#include "mpv_engine_fixture.h"

#include <QImage>
#include <QSaveFile>

namespace {

QStringList subtitleFontsNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void subtitleFontsWrite(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray subtitleFontsRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MpvConfigFolderTest, HoldsOnlyTheFontsAndMendsWhatIsThere) {
    QTemporaryDir source;
    subtitleFontsWrite(source.filePath(QStringLiteral("A.ttf")), "regular font");
    subtitleFontsWrite(source.filePath(QStringLiteral("B.ttf")), "bold font");
    subtitleFontsWrite(source.filePath(QStringLiteral("notes.txt")), "not a font");
    QTemporaryDir cache;
    const QString root = cache.filePath(QStringLiteral("mpv-config"));

    prepareMpvConfigFolder(root, source.path());
    const QStringList kept{QStringLiteral("fonts"), QStringLiteral("fonts.conf")};
    EXPECT_EQ(subtitleFontsNames(root), kept);
    const QByteArray fontsConf = subtitleFontsRead(root + QStringLiteral("/fonts.conf"));
    EXPECT_TRUE(fontsConf.contains("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"));
    EXPECT_TRUE(fontsConf.contains("<family>BeVietnamPro</family>"));
    EXPECT_EQ(subtitleFontsNames(root + QStringLiteral("/fonts")),
              (QStringList{QStringLiteral("A.ttf"), QStringLiteral("B.ttf")}));
    EXPECT_EQ(subtitleFontsRead(root + QStringLiteral("/fonts/B.ttf")), QByteArray("bold font"));

    // What libmpv would read as settings, scripts or key bindings goes; a cut copy and a
    // link in a font's place are written again.
    subtitleFontsWrite(root + QStringLiteral("/mpv.conf"), "volume=5\n");
    subtitleFontsWrite(root + QStringLiteral("/input.conf"), "q quit\n");
    subtitleFontsWrite(root + QStringLiteral("/scripts/s.lua"), "print(1)\n");
    subtitleFontsWrite(root + QStringLiteral("/fonts/A.ttf"), "cut");
    subtitleFontsWrite(root + QStringLiteral("/fonts.conf"), "<fontconfig><dir>/home/someone/fonts</dir></fontconfig>");
    QFile::remove(root + QStringLiteral("/fonts/B.ttf"));
    ASSERT_TRUE(QFile::link(source.filePath(QStringLiteral("notes.txt")), root + QStringLiteral("/fonts/B.ttf")));
    prepareMpvConfigFolder(root, source.path());
    EXPECT_EQ(subtitleFontsNames(root), kept);
    EXPECT_EQ(subtitleFontsRead(root + QStringLiteral("/fonts.conf")), fontsConf);
    EXPECT_EQ(subtitleFontsRead(root + QStringLiteral("/fonts/A.ttf")), QByteArray("regular font"));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/fonts/B.ttf")).isSymLink());
    EXPECT_EQ(subtitleFontsRead(root + QStringLiteral("/fonts/B.ttf")), QByteArray("bold font"));

    // No fonts to give: a failure, not an empty folder that looks fine.
    QTemporaryDir empty;
    EXPECT_THROW(prepareMpvConfigFolder(cache.filePath(QStringLiteral("other")), empty.path()), std::runtime_error);
}

// The app's folder holds the bundled files, byte for byte.
TEST(MpvConfigFolderTest, TheAppFolderHoldsTheBundledFonts) {
    const std::optional<QString> folder = kxtest::await(appMpvConfigFolder());
    ASSERT_TRUE(folder.has_value());
    const QStringList bundled = QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.ttf")}, QDir::Files);
    ASSERT_TRUE(bundled.contains(QStringLiteral("BeVietnamPro_400Regular.ttf"))) << bundled.join(' ').toStdString();
    EXPECT_EQ(subtitleFontsNames(*folder + QStringLiteral("/fonts")), bundled);
    for (const QString& name : bundled)
        EXPECT_EQ(subtitleFontsRead(*folder + QStringLiteral("/fonts/") + name),
                  subtitleFontsRead(QStringLiteral(":/fonts/") + name))
            << name.toStdString();
}

// The engine reads the app's folder and nothing of the person's own libmpv set-up.
TEST_F(MpvEngineTest, ReadsTheAppsConfigurationFolderOnly) {
    QTemporaryDir home;
    subtitleFontsWrite(home.filePath(QStringLiteral("mpv/mpv.conf")), "sub-scale=2.5\nsub-visibility=no\n");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    makeEngine();
    kxtest::await(engine->configured());
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);

    const std::optional<QString> folder = kxtest::await(appMpvConfigFolder());
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(kxtest::await(engine->getMpvText(QStringLiteral("config"))), QStringLiteral("yes"));
    EXPECT_EQ(kxtest::await(engine->getMpvText(QStringLiteral("config-dir"))), *folder);
    EXPECT_EQ(kxtest::await(engine->getMpvNumber(QStringLiteral("sub-scale"))), 1.0);
    EXPECT_EQ(kxtest::await(engine->getMpvText(QStringLiteral("sub-visibility"))), QStringLiteral("yes"));
}

// Renders one subtitle file through a real player with the app's configuration options
// and collects libmpv's log.
class MpvSubtitleFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<QString> found = kxtest::await(appMpvConfigFolder());
        ASSERT_TRUE(found.has_value());
        folder = *found;
        const MpvApi* api = kxtest::await(mediaEngine());
        initMediaEngine();
        MpvPlayerSetup setup;
        setup.optionsBeforeInit = {{"vo", "null"}, {"ao", "null"}, {"load-scripts", "no"}, {"pause", "yes"}};
        setup.optionsBeforeInit.append(mpvConfigFolderOptions(folder));
        setup.observed = {"idle-active"};
        setup.logLevel = "v";
        player = kxtest::await(MpvPlayer::create(*api, setup));
        QObject::connect(player.get(), &MpvPlayer::logMessage,
                         [this](const QString&, const QString&, const QString& text) { log << text.trimmed(); });
    }
    void TearDown() override {
        if (player)
            player->dispose(std::chrono::milliseconds(0));
    }

    // Plays a still black picture with `ass` as its subtitle and saves a picture of it
    // with the subtitles drawn in.
    QImage render(const QByteArray& ass) {
        const QString subtitle = dir.filePath(QStringLiteral("styled.ass"));
        subtitleFontsWrite(subtitle, ass);
        kxtest::await(player->command(
            {QStringLiteral("loadfile"), QStringLiteral("av://lavfi:color=c=black:s=640x360:d=10")}));
        EXPECT_TRUE(kxtest::runUntil([&] { return fileStarted(); }));
        kxtest::await(player->command({QStringLiteral("sub-add"), subtitle}));
        const QString shot = dir.filePath(QStringLiteral("shot.png"));
        // One screenshot at a time, each awaited to its end: libmpv refuses them until the
        // first frame is decoded, and a command left running would answer into this frame
        // after it has gone.
        const bool saved = kxtest::runUntil(
            [&] {
                try {
                    kxtest::await(
                        player->command({QStringLiteral("screenshot-to-file"), shot, QStringLiteral("subtitles")}),
                        10000);
                } catch (const std::exception&) {
                    kxtest::runFor(100);
                }
                return QFileInfo(shot).size() > 0;
            },
            10000);
        EXPECT_TRUE(saved);
        QImage image(shot);
        image.save(kxtest::outputPath(QStringLiteral("mpv_subtitle_fonts.png")));
        return image;
    }

    bool fileStarted() {
        const std::optional<QString> w = kxtest::await(propertyOrNone(QStringLiteral("width")));
        return w && !w->isEmpty();
    }
    QCoro::Task<std::optional<QString>> propertyOrNone(QString name) {
        try {
            QCoro::Task<QString> reading = player->propertyText(name);
            co_return co_await std::move(reading);
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    }

    // libmpv's note of which font a style's family, weight and slant were given.
    QString fontFor(const QString& request) const {
        for (const QString& line : log)
            if (line.startsWith(QStringLiteral("fontselect: (") + request + QStringLiteral(") -> ")))
                return line.mid(line.indexOf(QStringLiteral(" -> ")) + 4);
        return {};
    }

    QString folder;
    QTemporaryDir dir;
    std::unique_ptr<MpvPlayer> player;
    QStringList log;
};

// Light pixels (the subtitle's white text) in the rows from `top` to `bottom`.
int subtitleFontsLightPixels(const QImage& image, int top, int bottom) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
    return n;
}

TEST_F(MpvSubtitleFontsTest, StylesDrawInTheBundledFontsAndAMissingFontFallsBack) {
    const QByteArray ass =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 360\n\n"
        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\n"
        "Style: App,BeVietnamPro,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,4,10,10,10,1\n"
        "Style: Family,Be Vietnam Pro,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,2,10,10,"
        "10,1\n"
        "Style: Strong,Be Vietnam Pro,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,0,0,8,10,10,"
        "130,1\n"
        "Style: Missing,Phong Khong Co 7Q,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,8,10,"
        "10,10,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:00.00,0:00:09.00,App,,0,0,0,,Chào\n"
        "Dialogue: 0,0:00:00.00,0:00:09.00,Family,,0,0,0,,Xin chào các bạn\n"
        "Dialogue: 0,0:00:00.00,0:00:09.00,Strong,,0,0,0,,Đậm nét\n"
        "Dialogue: 0,0:00:00.00,0:00:09.00,Missing,,0,0,0,,Tạm biệt\n";
    const QImage image = render(ass);
    ASSERT_FALSE(image.isNull());

    // Every bundled file is loaded from the app's folder.
    for (const QString& name : QDir(folder + QStringLiteral("/fonts")).entryList({QStringLiteral("*.ttf")}))
        EXPECT_TRUE(log.contains(QStringLiteral("Loading font file '") + folder + QStringLiteral("/fonts/") + name +
                                 QLatin1Char('\'')))
            << name.toStdString();

    struct Case {
        const char* request;  // family, weight, slant as libmpv logs them
        const char* font;     // what it was given; empty: any other font
    };
    const Case cases[] = {
        {"BeVietnamPro, 400, 0", "BeVietnamPro-Regular"},  // the name the service's styles use
        {"Be Vietnam Pro, 400, 0", "BeVietnamPro-Regular"},
        {"Be Vietnam Pro, 700, 0", "BeVietnamPro-Bold"},
        {"Phong Khong Co 7Q, 400, 0", ""},
    };
    for (const Case& c : cases) {
        const QString given = fontFor(QString::fromUtf8(c.request));
        ASSERT_FALSE(given.isEmpty()) << c.request << "\n" << log.join('\n').toStdString();
        if (*c.font)
            EXPECT_TRUE(given.endsWith(QStringLiteral(", 0, ") + QString::fromUtf8(c.font))) << given.toStdString();
        else
            EXPECT_FALSE(given.contains(QStringLiteral("BeVietnamPro"))) << given.toStdString();
    }

    // The missing font's line, alone at the top, is drawn all the same; so is the bottom one.
    EXPECT_GT(subtitleFontsLightPixels(image, 0, 60), 200);
    EXPECT_GT(subtitleFontsLightPixels(image, image.height() - 70, image.height()), 200);
}

}  // namespace
