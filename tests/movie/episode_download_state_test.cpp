// The offline state of a title's episodes: which records count for whom, which copy of
// an episode wins, the labels, and that a running download repaints only its own row.
#include "features/movie/episode_download_state.h"

#include "services/downloads/downloads_state_providers.h"
#include "features/movie/episode_download_watch.h"
#include "features/movie/movie_providers.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kx;

namespace {

// Builds one download record; the defaults describe the "sdr" copy of an episode of title m1 that
// has no owner. The title and the owner go into the record's meta map, not into fields. An empty
// userId leaves the key out instead of storing an empty value, and that is how the tests make
// ownerless records.
OfflineItem record(const QString& episodeId, OfflineStatus status, qint64 downloaded = 0, qint64 total = 0,
                   const QString& movieId = QStringLiteral("m1"), const QString& userId = QString(),
                   const QString& sourceId = QStringLiteral("sdr")) {
    OfflineItem item;
    item.episodeId = episodeId;
    item.sourceId = sourceId;
    item.status = status;
    item.downloadedBytes = downloaded;
    item.sizeBytes = total;
    item.meta.insert(QStringLiteral("movieId"), movieId);
    if (!userId.isEmpty())
        item.meta.insert(QStringLiteral("userId"), userId);
    return item;
}

// Tells an episode without an entry from one whose state has no label. The two markers are in
// brackets so that a failed comparison shows which of the two happened, and neither can pass for a
// real label.
QString labelOf(const EpisodeDownloadStates& states, const QString& episodeId) {
    const auto found = states.constFind(episodeId);
    return found == states.constEnd() ? QStringLiteral("(none)") : found->label().value_or(QStringLiteral("(no label)"));
}

}  // namespace

// Besides the table, the last check takes 30 GiB of 40 GiB. Those byte counts do not fit in 32
// bits, and the percentage multiplies on top of that, so 75 comes out only if the arithmetic stays
// in 64 bits.
TEST(EpisodeDownloadStateTest, LabelsAndPercentages) {
    struct Case {
        EpisodeDownloadState state;
        std::optional<QString> label;
    };
    // Percentages are whole numbers: 820 of 2048 is 40.04 and shows as 40. An unknown total of 0
    // gives 0 instead of a division by zero, 5000 of 2048 is held at 100, and -5 is held at 0. A
    // queued copy shows no number, and a failed one has no label even with 512 of 2048 bytes
    // present.
    const QList<Case> cases{
        {{OfflineStatus::completed, 10, 10}, QStringLiteral("Đã tải")},
        {{OfflineStatus::downloading, 820, 2048}, QStringLiteral("Đang tải 40%")},
        {{OfflineStatus::downloading, 500, 0}, QStringLiteral("Đang tải 0%")},
        {{OfflineStatus::downloading, 5000, 2048}, QStringLiteral("Đang tải 100%")},
        {{OfflineStatus::downloading, -5, 2048}, QStringLiteral("Đang tải 0%")},
        {{OfflineStatus::paused, 512, 2048}, QStringLiteral("Tạm dừng 25%")},
        {{OfflineStatus::queued, 0, 2048}, QStringLiteral("Chờ tải")},
        {{OfflineStatus::failed, 512, 2048}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The failed case has no label to name it by, so the trace uses a word of its own.
        SCOPED_TRACE(c.label.value_or(QStringLiteral("failed")).toStdString());
        EXPECT_EQ(c.state.label(), c.label);
    }
    // Large files do not overflow the percentage.
    EXPECT_EQ((EpisodeDownloadState{OfflineStatus::downloading, 30LL << 30, 40LL << 30}.percent()), 75);
}

// The result has one state for each episode id, so several copies of an episode must be reduced to
// one. The status ranks them; between equals the first in the list stays, which is why 1 of 4
// paused shows 25% and the later 3 of 4, which would be 75%, does not.
TEST(EpisodeDownloadStateTest, WhichRecordsCountAndWhichCopyWins) {
    const OfflineItem done = record(QStringLiteral("e1"), OfflineStatus::completed, 10, 10, QStringLiteral("m1"),
                                    QString(), QStringLiteral("hdr"));
    const OfflineItem queued = record(QStringLiteral("e1"), OfflineStatus::queued);
    // The same two copies are given in both orders, so the finished one is seen to win by its rank
    // and not by its place in the list.
    EXPECT_EQ(labelOf(episodeDownloadStates({done, queued}, QStringLiteral("m1"), QStringLiteral("u1")), "e1"),
              QStringLiteral("Đã tải"));
    EXPECT_EQ(labelOf(episodeDownloadStates({queued, done}, QStringLiteral("m1"), QStringLiteral("u1")), "e1"),
              QStringLiteral("Đã tải"));
    // A later copy of the same rank does not replace the one kept.
    EXPECT_EQ(labelOf(episodeDownloadStates({record("e1", OfflineStatus::paused, 1, 4), record("e1", OfflineStatus::paused, 3, 4)},
                                            QStringLiteral("m1"), std::nullopt),
                      "e1"),
              QStringLiteral("Tạm dừng 25%"));
    // A failed copy neither shows nor hides another.
    EXPECT_EQ(labelOf(episodeDownloadStates({record("e1", OfflineStatus::failed), record("e1", OfflineStatus::queued)},
                                            QStringLiteral("m1"), std::nullopt),
                      "e1"),
              QStringLiteral("Chờ tải"));

    // The first record should show for u1, and the others each change what matters: another owner,
    // no owner, a failed status, or another title.
    const QList<OfflineItem> records{
        record(QStringLiteral("mine"), OfflineStatus::completed, 1, 1, QStringLiteral("m1"), QStringLiteral("u1")),
        record(QStringLiteral("theirs"), OfflineStatus::completed, 1, 1, QStringLiteral("m1"), QStringLiteral("u2")),
        record(QStringLiteral("ownerless"), OfflineStatus::queued),
        record(QStringLiteral("failed"), OfflineStatus::failed, 1, 2, QStringLiteral("m1"), QStringLiteral("u1")),
        record(QStringLiteral("other-title"), OfflineStatus::completed, 1, 1, QStringLiteral("m2"), QStringLiteral("u1")),
    };
    struct Case {
        const char* name;
        std::optional<QString> user;
        QStringList shown;
    };
    // For u1 the record of u2 drops out while the ownerless one stays. With no user, or one whose
    // id is empty, the owner is not compared and all three show. The failed record and the one of
    // title m2 are left out in each case.
    for (const Case& c : QList<Case>{{"signed in", QStringLiteral("u1"), {"mine", "ownerless"}},
                                     {"no user", std::nullopt, {"mine", "ownerless", "theirs"}},
                                     {"user of unknown id", QString(), {"mine", "ownerless", "theirs"}}}) {
        SCOPED_TRACE(c.name);
        QStringList shown = episodeDownloadStates(records, QStringLiteral("m1"), c.user).keys();
        // The expected lists are alphabetical; sorting makes the comparison independent of the
        // order in which the map gives its keys.
        shown.sort();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(EpisodeDownloadStateTest, OneDownloadsProgressRepaintsOnlyItsOwnSlot) {
    // The override's lambda keeps a reference to this variable, so it is declared before the
    // container and outlives it.
    std::optional<StreamSink<OfflineSnapshot>> sink;
    ProviderContainer container({
        offlineSnapshotProvider.overrideWith([&sink](Ref&, StreamSink<OfflineSnapshot> s) { sink = s; }),
        _movieUserIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("u1"))),
    });
    // The watches hold a pointer to the container, so they are declared after it and destroyed
    // first.
    EpisodeDownloadWatch first(&container);
    first.setMovieId(QStringLiteral("m1"));
    first.setEpisodeId(QStringLiteral("e1"));
    EpisodeDownloadWatch second(&container);
    second.setMovieId(QStringLiteral("m1"));
    second.setEpisodeId(QStringLiteral("e2"));
    // The sink is filled only when the provider is built, and it is the watches that cause this.
    // Without the check, an unused provider would lead to an empty optional being dereferenced
    // below.
    ASSERT_TRUE(sink);
    // No snapshot yet: nothing to show.
    EXPECT_FALSE(first.hasLabel());

    sink->add({record("e1", OfflineStatus::downloading, 100, 1000), record("e2", OfflineStatus::completed, 5, 5)});
    ASSERT_TRUE(kxtest::runUntil([&] { return first.hasLabel() && second.hasLabel(); }));
    EXPECT_EQ(first.label(), QStringLiteral("Đang tải 10%"));
    EXPECT_EQ(second.label(), QStringLiteral("Đã tải"));
    EXPECT_EQ(second.color(), QColor(0x6B, 0xD3, 0x4E));

    // The spies start after the first labels are in, so they count only what the next snapshot
    // causes.
    QSignalSpy firstChanges(&first, &EpisodeDownloadWatch::stateChanged);
    QSignalSpy secondChanges(&second, &EpisodeDownloadWatch::stateChanged);
    // Both records are sent again, but only e1 differs: 100 of 1000 becomes 400 of 1000. The watch
    // of e2 receives an equal state and must stay silent, while e1 signals exactly once.
    sink->add({record("e1", OfflineStatus::downloading, 400, 1000), record("e2", OfflineStatus::completed, 5, 5)});
    ASSERT_TRUE(kxtest::runUntil([&] { return first.label() == QStringLiteral("Đang tải 40%"); }));
    EXPECT_EQ(firstChanges.count(), 1);
    EXPECT_EQ(secondChanges.count(), 0);

    // A record of another account does not show.
    sink->add({record("e1", OfflineStatus::downloading, 400, 1000, QStringLiteral("m1"), QStringLiteral("u2"))});
    ASSERT_TRUE(kxtest::runUntil([&] { return !first.hasLabel(); }));
    // The two labels go for different reasons: e1 is still in the snapshot but belongs to u2,
    // while e2 is not in it at all. A snapshot replaces the one before it and is not merged into
    // it.
    EXPECT_FALSE(second.hasLabel());
}
