// Resident memory kept by the filtered title lists: 100 queries under each of the four
// filters, every list with its first page of 20 cards loaded. Lists are never dropped,
// so this is what a long search session holds. The answers come from a transport that
// replies on the next turn of the event loop. Prints the growth per list.
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "features/search/filtered_search.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int searchBenchQueries = 100;

QJsonObject searchBenchPage() {
    QJsonArray items;
    for (int i = 0; i < 20; ++i) {
        items.append(QJsonObject{{"id", QStringLiteral("66f1c0de%1").arg(i, 16, 10, QLatin1Char('0'))},
                                 {"alias", QStringLiteral("tieu-su-muoi-ha-son-phan-%1").arg(i)},
                                 {"title", QStringLiteral("Tiểu Sư Muội Hạ Sơn Phần %1").arg(i)},
                                 {"poster", QStringLiteral("https://img.example.vn/posters/%1.webp").arg(i)},
                                 {"status", i % 3},
                                 {"totalEpisodes", QStringLiteral("%1/52").arg(i + 1)},
                                 {"episodeText", QStringLiteral("Tập %1").arg(i + 1)},
                                 {"country", i % 2 ? "Trung Quốc" : "Nhật Bản"}});
    }
    // No filters echoed: the filtered lists also run the client-side filter.
    return {{"items", items}, {"page", 1}, {"limit", 20}, {"total", 200}};
}

class SearchBenchTransport final : public kx::http::HttpTransport {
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
    QJsonObject m_page = searchBenchPage();
};

double residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Opens every list of a round and waits until all have their first page.
void loadSearchRound(kx::ProviderContainer& container, int round) {
    std::vector<const kx::NotifierProvider<kx::FilteredSearchNotifier>*> lists;
    for (int i = 0; i < searchBenchQueries; ++i) {
        const QString query = QStringLiteral("truy vấn %1 %2").arg(round).arg(i);
        for (kx::SearchFilter filter : kx::allSearchFilters) {
            lists.push_back(&kx::filteredSearchProvider(kx::filteredSearchKey(filter, query)));
            container.read(*lists.back());
        }
    }
    for (const auto* list : lists) {
        while (container.read(*list).loading)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    auto client = std::make_shared<kx::ApiClient>([] { return QStringLiteral("https://api.korvanta.test"); },
                                                  QStringLiteral("device-1"), tokens,
                                                  QStringLiteral("KORVANTA/bench"), std::make_shared<SearchBenchTransport>());
    auto db = kx::AppDatabase::open(kx::DatabaseFolders{folder.filePath(QStringLiteral("support")), QString()});
    kx::ProviderContainer container(
        {kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});

    loadSearchRound(container, 0);  // warm allocator and caches
    const double before = residentKiB();
    loadSearchRound(container, 1);
    const double after = residentKiB();
    const int members = searchBenchQueries * int(std::size(kx::allSearchFilters));
    std::printf("%d filtered lists with a first page of 20 cards\n", members);
    std::printf("resident growth %.0f KiB in all, %.2f KiB per list\n", after - before, (after - before) / members);
    return 0;
}
