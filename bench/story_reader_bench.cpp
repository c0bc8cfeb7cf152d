// The story reader with a chapter of about 100 KB of text: decoding the service's answer
// into paragraphs, the page's first frame with the text (from the view's creation to a
// drawn frame, the chapter answered at once), and the re-layout and frame after each
// font size step. Then a chapter of 30,000 characters on the desktop (1280 × 800): its
// first frame with the text, and the frame times while it scrolls from top to bottom.
// Offscreen, software renderer. Prints a table.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "data/repositories/story_providers.h"
#include "data/repositories/story_repository.h"
#include "features/story/story_reader_state.h"
#include "platform/provider/provider_container.h"
#include "main.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>
#include <vector>

namespace {

// Vietnamese prose in paragraphs of three sentences: about 100 KB of UTF-8, or exactly
// `characters` characters when given.
QString readerBenchText(int characters = 0) {
    const QString sentence = QStringLiteral("Sương sớm còn phủ kín thung lũng, tiếng chim gọi nhau trên rặng thông già. ");
    QString text;
    while (characters > 0 ? text.size() < characters : text.toUtf8().size() < 100 * 1024)
        text += sentence + sentence + sentence + QStringLiteral("\n\n");
    if (characters > 0)
        text.truncate(characters);
    return text;
}

// The chapter the stand-in answers.
QString readerBenchChapterText = readerBenchText();

QJsonObject readerBenchChapter() {
    return QJsonObject{{"n", 1}, {"title", "Sương sớm"}, {"text", readerBenchChapterText}, {"textAvailable", true},
                       {"prev", QJsonValue()}, {"next", 2}, {"audio", QJsonArray{}}};
}

// Answers the chapter and the story at once, without a network.
class ReaderBenchStories final : public kx::StoryRepository {
public:
    QCoro::Task<kx::Paged<kx::Story>> list(QString, QString, qint64, qint64) override { co_return {}; }
    QCoro::Task<kx::Story> detail(QString slug) override {
        kx::Story story;
        story.slug = slug;
        story.title = QStringLiteral("Truyện thử");
        story.chapterCount = 2;
        co_return story;
    }
    QCoro::Task<kx::StoryChaptersPage> chapters(QString, qint64, qint64) override { co_return {}; }
    QCoro::Task<kx::ChapterContent> chapter(QString, qint64) override {
        co_return kx::ChapterContent::fromJson(readerBenchChapter(), [](const QString& link) { return link; });
    }
    QCoro::Task<QList<kx::StoryAuthor>> authors() override { co_return {}; }
    QCoro::Task<QList<kx::StoryVoice>> voices() override { co_return {}; }
};

void waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Opens the reader on the chapter in `view` of `size` and waits for its first frame with
// the text; the time that took in microseconds, or a negative time on failure.
double openReader(kx::ProviderContainer& container, QQuickView& view, QSize size) {
    container.invalidate(kx::storyChapterProvider({1, QStringLiteral("thu")}));
    QElapsedTimer timer;
    timer.start();
    kx::prepareQmlEngine(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setInitialProperties({{"slug", "thu"}, {"chapter", 1}});
    view.setSource(QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryReaderScreen.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return -1;
    }
    auto* reader = view.rootObject()->property("readerState").value<kx::StoryReaderState*>();
    view.show();
    waitFor([&] { return reader->bodyView() == QLatin1String("text"); });
    QCoreApplication::processEvents();
    if (reader->bodyView() != QLatin1String("text") || view.grabWindow().isNull())
        return -1;
    return timer.nsecsElapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    const QByteArray answer = QJsonDocument(readerBenchChapter()).toJson(QJsonDocument::Compact);
    std::printf("chapter answer: %lld bytes\n", static_cast<long long>(answer.size()));

    constexpr int parseRuns = 50;
    std::vector<double> parses;
    for (int i = 0; i < parseRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const kx::ChapterContent content = kx::ChapterContent::fromJson(
            QJsonDocument::fromJson(answer).object(), [](const QString& link) { return link; });
        const QStringList paragraphs = content.paragraphs();
        parses.push_back(timer.nsecsElapsed() / 1000.0);
        if (paragraphs.isEmpty())
            return 1;
    }
    kxbench::report("decode and split into paragraphs", parseRuns, kxbench::summarise(parses));

    kx::ProviderContainer container(
        {kx::storyRepositoryProvider.overrideWithValue(std::shared_ptr<kx::StoryRepository>(new ReaderBenchStories))});
    kx::ProviderContainer::setGlobal(&container);

    constexpr int viewRuns = 10;
    std::vector<double> firstFrames;
    std::vector<double> steps;
    for (int run = 0; run < viewRuns; ++run) {
        QQuickView view;
        const double firstFrame = openReader(container, view, QSize(390, 844));
        if (firstFrame < 0)
            return 1;
        firstFrames.push_back(firstFrame);
        auto* reader = view.rootObject()->property("readerState").value<kx::StoryReaderState*>();

        // Up and down the whole range, one step at a time.
        for (int step = 0; step < 28; ++step) {
            QElapsedTimer stepTimer;
            stepTimer.start();
            reader->stepFont(step < 14 ? 1 : -1);
            QCoreApplication::processEvents();
            view.grabWindow();
            steps.push_back(stepTimer.nsecsElapsed() / 1000.0);
        }
    }
    kxbench::report("first frame with the text (390 x 844)", viewRuns, kxbench::summarise(firstFrames));
    kxbench::report("re-layout and frame per font step", int(steps.size()), kxbench::summarise(steps));

    readerBenchChapterText = readerBenchText(30000);
    kx::ProviderContainer desktop(
        {kx::storyRepositoryProvider.overrideWithValue(std::shared_ptr<kx::StoryRepository>(new ReaderBenchStories)),
         kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop)});
    kx::ProviderContainer::setGlobal(&desktop);
    std::vector<double> desktopFirstFrames;
    std::vector<double> scrollFrames;
    for (int run = 0; run < viewRuns; ++run) {
        QQuickView view;
        const double firstFrame = openReader(desktop, view, QSize(1280, 800));
        if (firstFrame < 0)
            return 1;
        desktopFirstFrames.push_back(firstFrame);
        if (run == viewRuns - 1) {
            QQuickItem* text = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("story-text"));
            if (!text)
                return 1;
            scrollFrames = kxbench::scrollFrames(view, text, 60);
            std::printf("30,000 characters on the desktop (1280 x 800): %d paragraphs, %.0f px of text\n",
                        int(view.rootObject()->property("readerState").value<kx::StoryReaderState*>()->paragraphs().size()),
                        text->property("contentHeight").toReal());
        }
    }
    kxbench::report("first frame with the text (1280 x 800)", viewRuns, kxbench::summarise(desktopFirstFrames));
    kxbench::reportFrames("scroll 60 px/frame, top to bottom", scrollFrames);
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
