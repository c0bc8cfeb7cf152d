// The comment lists: the resident memory kept by the comment states of 200 titles, each
// with its first page of 20 comments loaded. Comment states are never dropped, so this is
// what browsing many titles holds (the answers come from a transport that replies on the next turn of the
// event loop); then mergeComments of 10,000 existing and 10,000 incoming comments (half of
// them already seen) against a plain copy of the same 20,000 items.
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "data/repositories/account_providers.h"
#include "features/comments/comments_notifier.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QJsonArray>

#include <unistd.h>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int commentsBenchTitles = 200;

kx::CommentItem commentsBenchItem(int n) {
    kx::CommentItem item;
    item.id = QStringLiteral("66f1c0de%1").arg(n, 16, 10, QLatin1Char('0'));
    item.content = QStringLiteral("Tập này hay quá, cảnh đánh kiếm trên tuyết đẹp thật (%1).").arg(n);
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.user = kx::CommentUser{QStringLiteral("u%1").arg(n % 500), QStringLiteral("Người xem %1").arg(n % 500)};
    item.likeCount = n % 40;
    return item;
}

QList<kx::CommentItem> commentsBenchList(int from, int count) {
    QList<kx::CommentItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(commentsBenchItem(from + i));
    return items;
}

void mergeTenThousandEach(benchmark::State& state) {
    const QList<kx::CommentItem> existing = commentsBenchList(0, 10000);
    const QList<kx::CommentItem> incoming = commentsBenchList(5000, 10000);  // 5,000 already there
    for (auto _ : state) {
        QList<kx::CommentItem> merged = kx::mergeComments(existing, incoming);
        benchmark::DoNotOptimize(merged.data());
    }
}
BENCHMARK(mergeTenThousandEach)->Unit(benchmark::kMicrosecond);

// The floor: copying both lists item by item into a new one.
void plainCopyOfBoth(benchmark::State& state) {
    const QList<kx::CommentItem> existing = commentsBenchList(0, 10000);
    const QList<kx::CommentItem> incoming = commentsBenchList(5000, 10000);
    for (auto _ : state) {
        QList<kx::CommentItem> copy;
        copy.reserve(existing.size() + incoming.size());
        for (const kx::CommentItem& item : existing)
            copy.append(item);
        for (const kx::CommentItem& item : incoming)
            copy.append(item);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(plainCopyOfBoth)->Unit(benchmark::kMicrosecond);

QJsonObject commentsBenchPage() {
    QJsonArray items;
    for (int i = 0; i < 20; ++i) {
        items.append(
            QJsonObject{{"id", QStringLiteral("66f1c0de%1").arg(i, 16, 10, QLatin1Char('0'))},
                        {"content", QStringLiteral("Tập này hay quá, cảnh đánh kiếm trên tuyết đẹp thật (%1).").arg(i)},
                        {"createdAt", "2025-06-01T09:00:00.000Z"},
                        {"user", QJsonObject{{"id", QStringLiteral("u%1").arg(i)},
                                             {"name", QStringLiteral("Người xem %1").arg(i)},
                                             {"realm", "Trúc Cơ"},
                                             {"pet", QJsonObject{{"title", "Hạc Trắng"}}}}},
                        {"replyCount", i % 3},
                        {"likeCount", i * 2},
                        {"likedByMe", false}});
    }
    return {{"items", items}, {"page", 1}, {"limit", 20}, {"total", 45}};
}

class CommentsBenchTransport final : public kx::http::HttpTransport {
public:
    QCoro::Task<kx::http::HttpResponse> send(kx::http::RequestOptions request, QIODevice*) override {
        co_await QCoro::sleepFor(0ms);
        kx::http::HttpResponse response;
        response.request = std::move(request);
        response.statusCode = 200;
        response.data = QJsonValue(m_page);
        co_return response;
    }
    void close(bool) override {}

private:
    QJsonObject m_page = commentsBenchPage();
};

double commentsBenchResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Opens the comments of a round of titles and waits until each has its first page;
// returns the comments loaded.
qsizetype loadCommentsRound(kx::ProviderContainer& container, int round) {
    std::vector<const kx::NotifierProvider<kx::CommentsNotifier>*> titles;
    for (int i = 0; i < commentsBenchTitles; ++i) {
        titles.push_back(&kx::commentsProvider(QStringLiteral("title-%1-%2").arg(round).arg(i)));
        container.read(*titles.back());
    }
    qsizetype comments = 0;
    for (const auto* title : titles) {
        while (container.read(*title).roots.loading)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        comments += container.read(*title).roots.items.size();
    }
    return comments;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Memory first: the heap the timed runs free would hide the growth.
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    auto client = std::make_shared<kx::ApiClient>([] { return QStringLiteral("https://api.korvanta.test"); },
                                                  QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/bench"),
                                                  std::make_shared<CommentsBenchTransport>());
    kx::ProviderContainer container(
        {kx::commentRepositoryProvider.overrideWithValue(std::make_shared<kx::CommentRepository>(client))});

    loadCommentsRound(container, 0);  // warm allocator and caches
    const double before = commentsBenchResidentKiB();
    const qsizetype comments = loadCommentsRound(container, 1);
    const double after = commentsBenchResidentKiB();
    std::printf("%d titles' comments, %lld comments loaded\n", commentsBenchTitles, static_cast<long long>(comments));
    std::printf("resident growth %.0f KiB in all, %.2f KiB per title\n", after - before,
                (after - before) / commentsBenchTitles);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
