// The desktop free HD catalogue (1280 × 800, software renderer), 10 pages of 24 titles:
// a click on the pager's "next" button, from the press to the first frame drawn, to the
// first frame with the new page's cards, and to the frame with all 24 of its pictures.
// Forward through pages 1 to 10 (each page's pictures fetched from a stand-in on
// loopback and decoded), then back to page 1 (pictures in memory). The catalogue's
// pages are answered on the next turn of the event loop. Uses a temporary folder only.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "services/free_hd/free_hd_providers.h"
#include "services/free_hd/free_hd_repository.h"
#include "services/free_hd/free_hd_enabled.h"
#include "features/free_hd/free_hd_list_state.h"
#include "platform/provider/provider.h"
#include "ui/nav/app_router.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs the whole catalogue screen over a repository that makes up its answers, and turns pages by
// sending real mouse events to the pager's buttons. After each click it draws frame after frame
// and notes when three milestones are first met, judged from the list state and from the addresses
// and status of the picture items. Main waits for page 1 to be complete, goes forward to the last
// page and then back. The order matters: the way back measures pictures in memory only because the
// way forward has loaded them.
constexpr int pageBenchPages = 10;

const char* const kPageBenchQml = R"(
import QtQuick
import Korvanta

FreeHdListScreen {}
)";

// Stands in for the catalogue service. Each card is derived from its page and index alone, so
// asking for a page again gives the same slugs and picture addresses, which lets the image cache
// recognise them.
class PageBenchRepository final : public kx::FreeHdRepository {
public:
    explicit PageBenchRepository(QString imageBase) : m_imageBase(std::move(imageBase)) {}

    QCoro::Task<kx::Paged<kx::FreeHdCard>> list(kx::FreeHdQuery, qint64 page, qint64 limit) override {
        // Without this wait the coroutine would finish inside the call itself, with no turn of the
        // event loop between question and answer.
        co_await QCoro::sleepFor(0ms);
        kx::Paged<kx::FreeHdCard> answer;
        answer.page = page;
        answer.limit = limit;
        // Derived from the caller's limit, so the pager has ten pages whatever size the screen
        // asks for: a limit of 24 gives 240 titles.
        answer.total = pageBenchPages * limit;
        for (qint64 i = 0; i < limit; ++i) {
            kx::FreeHdCard card;
            card.slug = QStringLiteral("phim-%1-%2").arg(page).arg(i);
            // Numbered through the whole catalogue: the first card of page 2 with a limit of 24 is
            // 25.
            card.name = QStringLiteral("Phim hoạt hình số %1").arg((page - 1) * limit + i + 1);
            card.thumb = m_imageBase + card.slug + QStringLiteral(".jpg");
            card.episodeCurrent = QStringLiteral("Tập %1").arg(i + 1);
            card.year = 2024;
            card.country = kx::FreeHdCountry::china;
            card.done = i % 4 == 0;
            answer.items.append(card);
        }
        co_return answer;
    }
    QCoro::Task<kx::FreeHdDetail> detail(QString) override { co_return {}; }
    QCoro::Task<kx::FreeHdPlay> episode(QString, QString) override { co_return {}; }

private:
    QString m_imageBase;
};

// The card pictures of `page` in the window, and how many of them are drawn.
struct PagePictures {
    int made = 0;
    int drawn = 0;
};

PagePictures pagePictures(QQuickItem* root, int page) {
    PagePictures pictures;
    // The closing dash keeps page 1 from matching page 10: "phim-10-3" does not contain "phim-1-".
    // The match also needs the image base to end in "/img/".
    const QString mark = QStringLiteral("/img/phim-%1-").arg(page);
    for (QQuickItem* image : kxbench::itemsNamed(root, QStringLiteral("kx-network-image-picture"))) {
        // Hidden items may still hold a picture of this page, and counting them would report cards
        // the user cannot see.
        if (!image->isVisible() || !image->property("url").toString().contains(mark))
            continue;
        ++pictures.made;
        pictures.drawn += image->property("status").toInt() == 2 ? 1 : 0;  // ready
    }
    return pictures;
}

// Sends a press and a release at the button's centre straight to the window. sendEvent delivers
// them before it returns, so the button's handler has run by the time the first frame is drawn.
// The release carries no held buttons, as Qt expects once the last one is up.
void pageBenchClick(QQuickView& view, QQuickItem* button) {
    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view, &release);
}

// A time of -1 means the milestone was not reached. They are met in order: pictures is set only
// once cards has been, though both may fall on the same frame.
struct PageChange {
    double firstFrame = -1;  // ms from the press
    double cards = -1;
    double pictures = -1;
};

// Scrolls down to the pager, clicks `buttonName` and draws frames until the page shows
// `target` with its pictures (or 20 s pass).
PageChange changePage(QQuickView& view, kx::FreeHdListState& state, const QString& buttonName, int target) {
    QQuickItem* root = view.rootObject();
    QQuickItem* scroll = kxbench::itemsNamed(root, QStringLiteral("freehd-list-scroll")).value(0);
    // Jumps to the end without an animation: content 2000 high in a view of 800 is put at 1200.
    // The pager has to be in view, since the click is aimed at a point in the window.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    // The scroll is settled and drawn before the clock starts, so its cost is not charged to the
    // page change.
    QCoreApplication::processEvents();
    view.grabWindow();
    QQuickItem* button = kxbench::itemsNamed(root, buttonName).value(0);
    PageChange change;
    // With no button all three times stay at -1, which main treats as a failed change.
    if (!button)
        return change;
    QElapsedTimer timer;
    timer.start();
    pageBenchClick(view, button);
    while (timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        view.grabWindow();
        // Read after the frame is drawn but before the items are searched, so a frame's own time
        // leaves out its search; the searches after earlier frames are included.
        const double ms = timer.nsecsElapsed() / 1e6;
        if (change.firstFrame < 0)
            change.firstFrame = ms;
        const PagePictures pictures = pagePictures(root, target);
        // The state's page number alone is not enough: the body must be the grid and at least one
        // picture item must already carry the new page's address.
        if (change.cards < 0 && state.page() == target && state.bodyView() == QLatin1String("grid") && pictures.made > 0)
            change.cards = ms;
        // Asks for at least 24 items as well as all of them drawn; otherwise a grid only partly
        // built, with 5 of 5 pictures drawn, would count as complete.
        if (change.cards >= 0 && pictures.made >= 24 && pictures.drawn == pictures.made) {
            change.pictures = ms;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return change;
}

void reportChanges(const char* what, const std::vector<PageChange>& changes) {
    std::vector<double> first, cards, pictures;
    for (const PageChange& change : changes) {
        // Turned from milliseconds into microseconds, the unit the other benches here pass to
        // summarise: 16.5 becomes 16500.
        first.push_back(change.firstFrame * 1000);
        cards.push_back(change.cards * 1000);
        pictures.push_back(change.pictures * 1000);
    }
    std::printf("%s\n", what);
    kxbench::report("  press to the first frame", int(first.size()), kxbench::summarise(first));
    kxbench::report("  press to the first frame with the page's cards", int(cards.size()), kxbench::summarise(cards));
    kxbench::report("  press to the frame with its 24 pictures", int(pictures.size()), kxbench::summarise(pictures));
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    kxbench::PosterStandIn posters;
    if (!posters.start())
        return 1;
    kx::ProviderContainer container({
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::imageLoaderProvider.overrideWithValue(posters.loader),
        kx::routerProvider.overrideWithValue(nullptr),
        kx::freeHdEnabledProvider.overrideWithValue(true),
        kx::freeHdRepositoryProvider.overrideWithValue(
            std::shared_ptr<kx::FreeHdRepository>(std::make_shared<PageBenchRepository>(posters.imageBase()))),
    });
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("FreeHdPageBench.qml"), kPageBenchQml,
                               QSize(1280, 800)))
        return 1;
    view.show();
    auto* state = view.rootObject()->property("listState").value<kx::FreeHdListState*>();
    QElapsedTimer waited;
    waited.start();
    // Page 1 must be complete before the first click, or its remaining fetches and decoding would
    // run into the time of page 2.
    while (waited.elapsed() < 20000 && !(state && state->bodyView() == QLatin1String("grid") &&
                                         pagePictures(view.rootObject(), 1).drawn >= 24)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.grabWindow();
    }
    // The loop also ends on its time limit, so the result is checked again here.
    if (!state || pagePictures(view.rootObject(), 1).drawn < 24) {
        std::fprintf(stderr, "the first page did not show its pictures\n");
        return 1;
    }

    std::printf("desktop free HD catalogue, %d pages of 24, 1280 x 800, software renderer, pixel ratio %.2f\n",
                pageBenchPages, view.effectiveDevicePixelRatio());
    std::vector<PageChange> forward, back;
    // Pages 2 to 10 going forward and 9 down to 1 going back make nine changes each way. Each call
    // needs the previous one to have landed, as the buttons move only one page.
    for (int page = 2; page <= pageBenchPages; ++page)
        forward.push_back(changePage(view, *state, QStringLiteral("kx-page-next"), page));
    for (int page = pageBenchPages - 1; page >= 1; --page)
        back.push_back(changePage(view, *state, QStringLiteral("kx-page-previous"), page));
    // Checked before any summary, because a -1 among the times would pull the figures down.
    // Looking at pictures is enough, as it is the last milestone to be set.
    for (const auto* changes : {&forward, &back}) {
        for (const PageChange& change : *changes) {
            if (change.pictures < 0) {
                std::fprintf(stderr, "a page change did not show its pictures\n");
                return 1;
            }
        }
    }
    reportChanges("next page, its pictures fetched and decoded:", forward);
    reportChanges("previous page, its pictures in memory:", back);
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
