// A chapter's audio heard, on the road a person takes: the whole app over the whole
// stand-in service (tests/road's fixture), "Đọc truyện", the story "Kiếm Khách Sương Mù",
// its chapter 1, then "Phát" in the reader's audio bar. The story engine plays through the
// system's own audio output, which sound_server_run.sh points at a private sound server
// with one null sink. What reaches the sink is recorded from its monitor: silence before
// play, the first part's 440 Hz tone from this process's stream while the bar's time
// runs, silence again once paused. Runs under sound_server_run.sh and Xvfb
// (ctest -R story_sound_pulse); run plainly, it skips.
#include "../road/road_fixture.h"

#include "features/story/story_audio_bar_state.h"

#include <QCoreApplication>
#include <QProcess>

#include <cmath>

namespace {

using kxtest::runUntil;

constexpr int recordRate = 8000;
constexpr int bytesPerMs = recordRate * 2 / 1000;

// Raw 16-bit mono samples from the sink's monitor, as they arrive.
class SinkRecorder {
public:
    explicit SinkRecorder(const QString& sink) {
        m_parec.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] { m_samples += m_parec.readAllStandardOutput(); });
        m_parec.start(QStringLiteral("parec"), {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                                 QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                                 QStringLiteral("--rate=%1").arg(recordRate), QStringLiteral("--channels=1"),
                                                 QStringLiteral("--latency-msec=20")});
    }
    ~SinkRecorder() {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
    bool started() { return m_parec.waitForStarted(10000); }
    qsizetype size() const { return m_samples.size(); }
    // Waits until `ms` more of sound were recorded (the sink runs on the wall clock) and
    // gives them.
    QByteArray next(int ms) {
        const qsizetype from = m_samples.size() & ~qsizetype(1);
        const qsizetype until = from + qsizetype(ms) * bytesPerMs;
        if (!kxtest::runUntil([&] { return m_samples.size() >= until; }))
            return {};
        return m_samples.mid(from, until - from);
    }

private:
    QProcess m_parec;
    QByteArray m_samples;
};

double rms(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / double(count)) : 0;
}

// The tone's frequency from its rising zero crossings.
double frequencyOf(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    int rising = 0;
    for (qsizetype i = 1; i < count; ++i)
        rising += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    return count > 0 ? rising * double(recordRate) / double(count) : 0;
}

// What the sound server lists as playing: one block per stream.
QString sinkInputs() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(10000);
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

class ChapterSoundRoad : public roadtest::RoadTest {
protected:
    void SetUp() override {
        roadtest::RoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        sink = qEnvironmentVariable("KORVANTA_SOUND_SINK");
        if (sink.isEmpty())
            GTEST_SKIP() << "needs the sound server of tests/story_sound/sound_server_run.sh (ctest -R story_sound_pulse)";
    }

    QString sink;
};

TEST_F(ChapterSoundRoad, PlayInTheReaderIsHeardOnTheSinkAndPauseSilencesIt) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());

    QQuickItem* section = waitForNamed(QStringLiteral("Đọc truyện"), true);
    ASSERT_NE(section, nullptr);
    click(section);
    QQuickItem* card = nullptr;
    ASSERT_TRUE(runUntil([&] { return (card = scrollIntoView(QStringLiteral("story-card-kiem-khach-suong-mu"))) != nullptr; }))
        << route().toStdString();
    click(card);
    ASSERT_TRUE(runUntil([&] { return route() == "/truyen/kiem-khach-suong-mu"; })) << route().toStdString();
    QQuickItem* chapter = nullptr;
    ASSERT_TRUE(runUntil([&] { return (chapter = scrollIntoView(QStringLiteral("chapter-1"))) != nullptr; }));
    click(chapter);
    ASSERT_TRUE(runUntil([&] { return route() == "/truyen/kiem-khach-suong-mu/1"; })) << route().toStdString();

    QQuickItem* barItem = waitForObject([](QQuickItem* item) { return item->objectName() == "story-audio-bar"; });
    ASSERT_NE(barItem, nullptr);
    auto* bar = barItem->property("barState").value<kx::StoryAudioBarState*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(runUntil([&] { return bar->totalLabel() == "0:50"; })) << bar->totalLabel().toStdString();
    QQuickItem* play = waitForNamed(QStringLiteral("Phát"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->objectName(), "story-audio-play");

    SinkRecorder recorder(sink);
    ASSERT_TRUE(recorder.started()) << "parec did not start";
    ASSERT_TRUE(runUntil([&] { return recorder.size() > 0; }));
    const QByteArray before = recorder.next(300);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_LT(rms(before), 50) << "the sink is not quiet before play";

    click(play);
    ASSERT_TRUE(runUntil([&] { return bar->playing() && bar->shownMs() >= 500; })) << bar->error().toStdString();
    const QByteArray heard = recorder.next(600);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_GT(rms(heard), 2000) << "the sink got (nearly) silence while the bar played";
    EXPECT_NEAR(frequencyOf(heard), 440, 25) << "not the first part's tone";
    const QString streams = sinkInputs();
    EXPECT_TRUE(streams.contains(QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid())))
        << streams.toStdString();
    const qint64 shownAt = bar->shownMs();
    ASSERT_TRUE(runUntil([&] { return bar->shownMs() >= shownAt + 300; }));
    EXPECT_NE(bar->positionLabel(), "0:00");
    shot(QStringLiteral("road-story-audio-playing.png"));

    click(play);
    ASSERT_TRUE(runUntil([&] { return !bar->playing(); }));
    // What the output still held plays out first.
    ASSERT_FALSE(recorder.next(700).isEmpty());
    const QByteArray after = recorder.next(300);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_LT(rms(after), 50) << "sound goes on after pause";
    EXPECT_EQ(bar->playSpoken(), "Phát");
}

}  // namespace
