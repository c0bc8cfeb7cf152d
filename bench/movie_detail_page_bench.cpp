// Building the desktop title page's values for a title of 2,000 episodes with 4 sources
// each: the view data (ranges, watch target, newest episode, images), the page's values
// and the 50 rows of the shown range put into the rows model; then the rebuild after a
// like, which changes the page's values but no row. The TV page: its cells by session for
// the watch target's range, and for each range in turn as the focus runs along the tabs.
#include "features/movie/movie_detail_layout.h"
#include "features/movie/movie_detail_rows_model.h"
#include "features/movie/movie_detail_screen.h"
#include "features/movie/tv_movie_detail_state.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the same title on every call: 2,000 episodes, e1 to e2000, with 8,000 sources in all.
kx::MovieDetail movieBenchDetail() {
    kx::MovieDetail detail;
    detail.card.id = QStringLiteral("m1");
    detail.card.alias = QStringLiteral("phim-dai");
    detail.card.title = QStringLiteral("Phim rất dài");
    detail.card.poster = QStringLiteral("https://img.example/poster.jpg");
    detail.banner = QStringLiteral("https://img.example/banner.jpg");
    detail.description = QStringLiteral("Tóm tắt. ").repeated(40);
    const QStringList variants = {QStringLiteral("4k"), QStringLiteral("1080p"), QStringLiteral("720p"),
                                  QStringLiteral("480p")};
    for (int n = 1; n <= 2000; ++n) {
        kx::Episode episode;
        episode.id = QStringLiteral("e%1").arg(n);
        episode.title = QStringLiteral("Tập %1").arg(n);
        // The sessions split evenly: e1 to e1000 in the first, e1001 to e2000 in the second.
        episode.session = n <= 1000 ? QStringLiteral("Phần 1") : QStringLiteral("Phần 2");
        for (int s = 0; s < 4; ++s) {
            kx::EpisodeSource source;
            // The source number is a single digit, so the ids stay distinct among sources: e12 has
            // e120 to e123. The same text can also be an episode's id, so the two kinds must not
            // share one lookup.
            source.id = episode.id + QString::number(s);
            source.kind = s == 0 ? QStringLiteral("hls") : QStringLiteral("mkv");
            source.variant = variants[s];
            source.durationSec = 1440;
            kx::VideoInfo video;
            // Source 0 is the odd one out, the only hls one and the only one at 60 frames a
            // second; the other three are mkv at 24.
            video.fps = s == 0 ? 60 : 24;
            source.video = video;
            episode.sources.append(source);
        }
        detail.episodes.append(episode);
    }
    return detail;
}

// Episodes 1 to 36 are completed and e37 is left at 600 of 1,440 seconds; from e38 on there is no
// entry. The keys must match the episode ids made in movieBenchDetail, or the progress would
// belong to no episode.
kx::ProgressMap movieBenchProgress() {
    kx::ProgressMap progress;
    for (int n = 1; n <= 37; ++n) {
        kx::ProgressItem item;
        item.episodeId = QStringLiteral("e%1").arg(n);
        item.positionSec = 600;
        item.durationSec = 1440;
        item.completed = n < 37;
        progress.insert(item.episodeId, item);
    }
    return progress;
}

// Does the whole derivation from the episodes again on each call, which is what the build
// benchmarks time. Only the like count varies between their calls.
kx::MovieDetailViewData movieBenchView(const kx::MovieDetail& detail, const kx::ProgressMap& progress, qint64 likes) {
    kx::MovieDetailViewData view;
    view.detail = detail;
    view.signedIn = true;
    view.canWatch = true;
    view.offlineEnabled = true;
    view.commentsEnabled = true;
    view.likeCount = likes;
    view.progress = progress;
    // The order matters from here: the newest episode and the range index both need the watch
    // target, and the range index also needs the ranges.
    view.watchTarget = kx::resolveWatchTarget(detail.episodes, progress);
    view.latestTarget = kx::resolveLatestEpisode(detail.episodes, view.watchTarget);
    view.ranges = kx::buildEpisodeRanges(detail.episodes);
    view.images = kx::buildDetailImages(detail);
    // Without a watch target the first range is shown.
    view.rangeIndex = view.watchTarget ? kx::rangeIndexOf(view.ranges, view.watchTarget->index) : 0;
    return view;
}

// The title and the progress are made once, outside the timed loop. The model is made inside it,
// so each pass fills an empty one and also pays for creating and destroying it.
void BM_MovieDetailDesktopBuild(benchmark::State& state) {
    const kx::MovieDetail detail = movieBenchDetail();
    const kx::ProgressMap progress = movieBenchProgress();
    for (auto _ : state) {
        kx::MovieDetailRowsModel model;
        const kx::MovieDetailViewData view = movieBenchView(detail, progress, 1200);
        QVariantMap page = kx::movieDetailPageValues(view);
        model.setRows(kx::movieDetailRowValues(view));
        benchmark::DoNotOptimize(page);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_MovieDetailDesktopBuild)->Unit(benchmark::kMicrosecond);

// Here the model outlives the passes and is filled before timing starts, so setRows gets rows
// equal to those it already holds. Moving the model into the loop would turn this into the first
// build again.
void BM_MovieDetailDesktopRebuildAfterLike(benchmark::State& state) {
    const kx::MovieDetail detail = movieBenchDetail();
    const kx::ProgressMap progress = movieBenchProgress();
    kx::MovieDetailRowsModel model;
    model.setRows(kx::movieDetailRowValues(movieBenchView(detail, progress, 1200)));
    qint64 likes = 1200;
    for (auto _ : state) {
        // The count goes up before use, so the first pass has 1,201 likes against the 1,200 the
        // model was filled with, and no two passes build the same page values.
        const kx::MovieDetailViewData view = movieBenchView(detail, progress, ++likes);
        QVariantMap page = kx::movieDetailPageValues(view);
        model.setRows(kx::movieDetailRowValues(view));
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_MovieDetailDesktopRebuildAfterLike)->Unit(benchmark::kMicrosecond);

void BM_MovieDetailTvBuild(benchmark::State& state) {
    const kx::MovieDetail detail = movieBenchDetail();
    const kx::ProgressMap progress = movieBenchProgress();
    // Empty, so no episode has a download state.
    const kx::EpisodeDownloadStates downloads;
    for (auto _ : state) {
        const kx::MovieDetailViewData view = movieBenchView(detail, progress, 1200);
        benchmark::DoNotOptimize(kx::tvEpisodeGroups(view, downloads));
    }
}
BENCHMARK(BM_MovieDetailTvBuild)->Unit(benchmark::kMicrosecond);

// One tab step: the next range's cells.
void BM_MovieDetailTvTabStep(benchmark::State& state) {
    // Built once, outside the timed loop: unlike the build above, a step pays only for the cells
    // and not for deriving the view.
    kx::MovieDetailViewData view = movieBenchView(movieBenchDetail(), movieBenchProgress(), 1200);
    const kx::EpisodeDownloadStates downloads;
    for (auto _ : state) {
        // Wraps from the last range to the first: with 40 ranges, index 39 is followed by 0. The
        // list must not be empty, as the remainder would then divide by zero.
        view.rangeIndex = (view.rangeIndex + 1) % view.ranges.size();
        benchmark::DoNotOptimize(kx::tvEpisodeGroups(view, downloads));
    }
}
BENCHMARK(BM_MovieDetailTvTabStep)->Unit(benchmark::kMicrosecond);

}  // namespace
