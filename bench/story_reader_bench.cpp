// The story reader with a chapter of about 100 KB of text: decoding the service's answer
// into paragraphs, the page's first frame with the text (from the view's creation to a
// drawn frame, the chapter answered at once), and the re-layout and frame after each
// font size step. Offscreen, software renderer, phone size. Prints a table.
#include "bench_app.h"
#include "bench_timing.h"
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

// About 100 KB of Vietnamese prose in paragraphs of three sentences.
QString readerBenchText() {
    const QString sentence = QStringLiteral("Sương sớm còn phủ kín thung lũng, tiếng chim gọi nhau trên rặng thông già. ");
    QString text;
    while (text.toUtf8().size() < 100 * 1024)
        text += sentence + sentence + sentence + QStringLiteral("\n\n");
    return text;
}

QJsonObject readerBenchChapter() {
    return QJsonObject{{"n", 1}, {"title", "Sương sớm"}, {"text", readerBenchText()}, {"textAvailable", true},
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
        container.invalidate(kx::storyChapterProvider({1, QStringLiteral("thu")}));
        QElapsedTimer timer;
        timer.start();
        QQuickView view;
        kx::prepareQmlEngine(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(390, 844);
        view.setInitialProperties({{"slug", "thu"}, {"chapter", 1}});
        view.setSource(QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryReaderScreen.qml")));
        if (view.status() != QQuickView::Ready) {
            for (const QQmlError& error : view.errors())
                std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            return 1;
        }
        auto* reader = view.rootObject()->property("readerState").value<kx::StoryReaderState*>();
        view.show();
        waitFor([&] { return reader->bodyView() == QLatin1String("text"); });
        QCoreApplication::processEvents();
        if (view.grabWindow().isNull())
            return 1;
        firstFrames.push_back(timer.nsecsElapsed() / 1000.0);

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
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
