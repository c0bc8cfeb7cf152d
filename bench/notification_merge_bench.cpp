// Merging a poll of 20 new notifications into 1,000 loaded ones, kept in display order,
// and handing the result to the centre's list model: the time per poll, and how many
// rows the model makes for it (only the new ones: "rows/poll" should read 20).
#include "features/notifications/notification_centre.h"
#include "features/notifications/notification_list_model.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

namespace {

using kx::AppNotification;
using kx::NotificationType;

AppNotification benchNotice(int n, qint64 secondsBefore) {
    AppNotification item;
    item.id = QStringLiteral("n%1").arg(n);
    item.type = n % 7 == 0 ? NotificationType::vipExpiring3 : NotificationType::movieUpdated;
    item.message = QStringLiteral("Tập %1 đã có").arg(n);
    item.read = n % 3 != 0;
    item.createdAt = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).addSecs(-secondsBefore);
    return item;
}

void BM_MergePollIntoLoadedList(benchmark::State& state) {
    const int loaded = int(state.range(0));
    QList<AppNotification> base;
    for (int i = 0; i < loaded; ++i)
        base.append(benchNotice(i, 600 + 60 * i));
    base = kx::centre::sortNotifications(base);
    int next = loaded;
    qint64 rows = 0;
    qint64 polls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kx::NotificationListModel model;
        model.setItems(base);
        const qint64 built = model.rowsBuilt();
        QList<AppNotification> poll;
        for (int i = 0; i < 20; ++i, ++next)
            poll.append(benchNotice(next, 20 - i));
        state.ResumeTiming();

        const kx::centre::MergedNotifications merged = kx::centre::mergeIncoming(base, poll);
        model.setItems(merged.items);
        benchmark::DoNotOptimize(model.rowCount());

        state.PauseTiming();
        rows += model.rowsBuilt() - built;
        ++polls;
        state.ResumeTiming();
    }
    state.counters["rows/poll"] = double(rows) / double(std::max<qint64>(1, polls));
}
BENCHMARK(BM_MergePollIntoLoadedList)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
