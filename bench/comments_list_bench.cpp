// Frame times while scrolling the phone comment list in the software renderer: 300
// top-level comments (15 pages of 20) with every fifth thread open (3 replies each),
// in a 600 × 900 window. The answers come from a transport that replies on the next
// turn of the event loop. Prints a table.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "data/repositories/account_providers.h"
#include "features/comments/comments_notifier.h"
#include "features/comments/comments_view_state.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Fills fifteen pages of 20. The transport also reports it as the total of the top-level list, and
// main uses it both as the paging goal and as the bound for opening threads.
constexpr int listBenchTotal = 300;

const char* const kListQml = R"(
import QtQuick
import Korvanta

Rectangle {
    color: Theme.background
    CommentsPhoneBody {
        objectName: "body"
        anchors.fill: parent
        movieId: "bench"
        movieName: "Phim thử"
    }
}
)";

// The id is passed apart from n because replies reuse n 0 to 2 in every thread and still need ids
// of their own. Authors repeat after 50 and like counts after 40: n = 57 gives user u7 and 17
// likes.
QJsonObject listBenchComment(const QString& id, int n, int replies) {
    return QJsonObject{{"id", id},
                       {"content", QStringLiteral("Tập này hay quá, cảnh đánh kiếm trên tuyết đẹp thật, nhạc nền cũng "
                                                  "rất hợp với không khí của phim (%1).")
                                       .arg(n)},
                       {"createdAt", "2025-06-01T09:00:00.000Z"},
                       {"user", QJsonObject{{"id", QStringLiteral("u%1").arg(n % 50)},
                                            {"name", QStringLiteral("Người xem %1").arg(n % 50)},
                                            {"realm", "Trúc Cơ"},
                                            {"pet", QJsonObject{{"title", "Hạc Trắng"}}}}},
                       {"replyCount", replies},
                       {"likeCount", n % 40},
                       {"likedByMe", false}};
}

// Answers from the query alone, whatever the path: a parentId selects the replies of that comment,
// and without one the request is for a page of top-level comments.
class ListBenchTransport final : public kx::http::HttpTransport {
public:
    QCoro::Task<kx::http::HttpResponse> send(kx::http::RequestOptions request, QIODevice*) override {
        // Suspends even for 0 ms, so the answer comes through the event loop and the caller passes
        // through its waiting state instead of getting a result inside its own call.
        co_await QCoro::sleepFor(0ms);
        QString parent;
        int page = 1;
        for (const auto& [key, value] : request.query) {
            if (key == QLatin1String("parentId"))
                parent = value;
            if (key == QLatin1String("page"))
                page = value.toInt();
        }
        QJsonArray items;
        int total = listBenchTotal;
        if (parent.isEmpty()) {
            // Page 2 covers 20 to 39. The min ends the list at 300, so page 16 would start at 300
            // and come back empty. Indexes divisible by 5 announce 3 replies, and main opens
            // exactly those threads.
            for (int i = (page - 1) * 20; i < std::min(page * 20, listBenchTotal); ++i)
                items.append(listBenchComment(QStringLiteral("c%1").arg(i), i, i % 5 == 0 ? 3 : 0));
        } else {
            total = 3;
            // The parent's id is part of the reply's id, as in c10-r2, which keeps ids distinct
            // between threads. The count matches the replyCount of 3 that the parent announced.
            for (int i = 0; i < 3; ++i)
                items.append(listBenchComment(parent + QStringLiteral("-r%1").arg(i), i, 0));
        }
        kx::http::HttpResponse response;
        // Moved only now, because the loop above still reads the query from the request.
        response.request = std::move(request);
        response.statusCode = 200;
        response.data = QJsonValue(QJsonObject{{"items", items}, {"page", page}, {"limit", 20}, {"total", total}});
        co_return response;
    }
    void close(bool) override {}
};

// Keeps handling events in slices of up to 10 ms until the condition holds or 20 seconds have
// passed. Both endings return alike, so a caller has to look at the state again to tell them
// apart.
void runUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);

    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    // Only the transport under the client is replaced, so requests still pass through the
    // repository and the client. The base address is never contacted.
    auto client = std::make_shared<kx::ApiClient>([] { return QStringLiteral("https://api.korvanta.test"); },
                                                  QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/bench"),
                                                  std::make_shared<ListBenchTransport>());
    kx::ProviderContainer container(
        {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::phone),
         kx::commentRepositoryProvider.overrideWithValue(std::make_shared<kx::CommentRepository>(client))});
    kx::ProviderContainer::setGlobal(&container);

    // Every page and the open threads before the view comes.
    auto& notifier = container.notifier(kx::commentsProvider(QStringLiteral("bench")));
    // Lets the first load end before loadMore is called.
    runUntil([&] { return !notifier.state().roots.loading; });
    // If each call adds a page of 20, fourteen calls take the list from 20 to 300. A call that
    // adds nothing ends the loop, so a failed load cannot keep it running for ever.
    while (notifier.state().roots.items.size() < listBenchTotal) {
        const qsizetype before = notifier.state().roots.items.size();
        QCoro::waitFor(notifier.loadMore());
        if (notifier.state().roots.items.size() == before)
            break;
    }
    // Opens c0, c5 and so on up to c295, 60 threads in all, which adds 180 replies to the 300
    // comments.
    for (int i = 0; i < listBenchTotal; i += 5)
        QCoro::waitFor(notifier.openReplies(QStringLiteral("c%1").arg(i)));

    QTemporaryDir folder;
    QQuickView view;
    QElapsedTimer building;
    // Started after the data is loaded, so the figure covers building and drawing the view and not
    // the paging above.
    building.start();
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("CommentsListBench.qml"), kListQml,
                               QSize(600, 900)))
        return 1;
    view.show();
    QQuickItem* scroll = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("comments-scroll"));
    if (!scroll)
        return 1;
    // The scene can exist before its list has been laid out. More than 10,000 px of content, over
    // eleven window heights, shows that the list has been filled before the first frame is taken.
    runUntil([&] { return scroll->isVisible() && scroll->property("contentHeight").toReal() > 10000; });
    // Grabbing renders the window and returns the image, so the time read next includes the
    // drawing.
    view.grabWindow();
    const double firstFrameMs = building.nsecsElapsed() / 1e6;
    // Ten untimed rounds let work left over from building the view run before scrolling is
    // measured.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        view.grabWindow();
    }
    // The comment count comes from the state and would show a list that loaded only in part, while
    // the thread count is worked out as 300 / 5 = 60.
    std::printf("phone comment list: %lld top-level comments, %d open threads, content %.0f px high; "
                "software renderer, 600 x 900\n",
                static_cast<long long>(notifier.state().roots.items.size()), listBenchTotal / 5,
                scroll->property("contentHeight").toReal());
    std::printf("list built and first frame drawn in %.1f ms\n", firstFrameMs);
    // At 60 px a frame a window height passes in 15 frames, at 240 px in fewer than 4, so the
    // second run brings in new rows four times as fast.
    kxbench::reportFrames("scroll 60 px/frame", kxbench::scrollFrames(view, scroll, 60));
    kxbench::reportFrames("scroll 240 px/frame", kxbench::scrollFrames(view, scroll, 240));
    // The container lives in this stack frame, so the global pointer is cleared before it is
    // destroyed.
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
