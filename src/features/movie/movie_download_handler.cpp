/*
 * Carries out a request to download episodes of a title, choosing one of three ways by layout:
 * plain file saving, the TV flow or the confirmation flow. The sheets and dialogs come in as
 * functions in m_flows, and a way whose sheet or dialog function is unset ends without doing
 * anything. Plain saving of several episodes goes to PlainDownloadSeries, whose loop starts one
 * file after another and reports each end through a callback that shows messages. Since a page may
 * close while a flow waits, the code holds guarded pointers or checks that the screen is still
 * mounted before it touches the view again.
 */
#include "features/movie/movie_download_handler.h"

#include "core/external_player/plain_download.h"
#include "core/layout/current_layout.h"
#include "core/player/display_caps.h"
#include "services/downloads/download_picks.h"
#include "features/movie/external_player_sheet.h"
#include "services/catalog/movie_detail_logic.h"
#include "features/movie/tv_download_source.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>

#include <algorithm>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcDownloadHandler, "korvanta.movie.download")

constexpr int handlerSnackMs = 4000;
// Long enough to reach for its action.
constexpr int queuedSnackMs = 8000;

// A view that has gone by the time a flow resumes drops the message, as does one with no
// messenger.
void snack(const QPointer<QQuickItem>& context, const QString& text) {
    if (!context)
        return;
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(context))
        snacks->show(text, handlerSnackMs);
}

void push(const ScreenContext& screen, const QString& location) {
    if (Router* router = screen.router())
        router->push(location);
}

// Gives tvPath some capabilities in every case: a missing source or a thrown failure ends at the
// fallback. The container is used unchecked, so it must not be null.
QCoro::Task<DisplayCaps> readDisplayCaps(ProviderContainer* container) {
    try {
        const std::shared_ptr<const DisplayCapsProvider> source = container->read(displayCapsSourceProvider);
        if (source) {
            QCoro::Task<DisplayCaps> reading = source->read();
            // Awaited inside the try so that a failure during the reading reaches the handlers
            // below; handing the task on unawaited would let it escape to the caller.
            co_return co_await std::move(reading);
        }
    } catch (const std::exception& e) {
        qCWarning(lcDownloadHandler) << "display capabilities unreadable:" << e.what();
    } catch (...) {
        qCWarning(lcDownloadHandler) << "display capabilities unreadable";
    }
    co_return fallbackDownloadCaps();
}

// Single and series saves both build the name here, so an episode gets the same file title either
// way.
QString fileTitleOf(const MovieDetail& movie, const Episode& episode) {
    return movie.card.title + QStringLiteral(" - ") + episode.title;
}

// The episode as messages name it: its title, or its place in the title's list.
QString seriesEpisodeName(const MovieDetail& movie, const QList<Episode>& asked, qsizetype index) {
    const Episode& episode = asked.at(index);
    // The asked list may be just part of the title, so the place is looked up by id. An episode
    // asked for first but standing third in the title passes index 2; one not found in the title
    // passes its place in the asked list, 0.
    const auto inTitle = std::find_if(movie.episodes.cbegin(), movie.episodes.cend(),
                                      [&](const Episode& candidate) { return candidate.id == episode.id; });
    return tvEpisodeTitle(episode, inTitle != movie.episodes.cend() ? inTitle - movie.episodes.cbegin() : index);
}

// Compared with a state's refusal both for the failure text and for the series tally, so the two
// agree on which failures count as nothing to save.
const QString nothingToSave = QStringLiteral("NO_SOURCE");

}  // namespace

// ---------------------------------------------------------------- plain series

std::shared_ptr<Completion> PlainDownloadSeries::run(QList<PlainSeriesFile> files, Ended ended) {
    // Needs a series owned by a shared_ptr, or shared_from_this throws. The work runs detached: a
    // caller may await the completion or drop it, and the files are handled all the same.
    auto done = Completion::make();
    spawnDetached(loop(shared_from_this(), std::move(files), std::move(ended), done));
    return done;
}

// The parameters are taken by value because the coroutine outlives the call to run; self keeps the
// series, and with it m_start, alive until the last file.
QCoro::Task<> PlainDownloadSeries::loop(std::shared_ptr<PlainDownloadSeries> self, QList<PlainSeriesFile> files,
                                        Ended ended, std::shared_ptr<Completion> done) {
    for (const PlainSeriesFile& file : files) {
        // Stays empty when the start throws. The callback still gets it, so a tally of ended files
        // stays right.
        std::optional<PlainDownloadState> outcome;
        try {
            QCoro::Task<std::optional<PlainDownloadState>> one = self->m_start(file.displayName, file.episodeId);
            outcome = co_await std::move(one);
        } catch (const std::exception& e) {
            qCWarning(lcDownloadHandler) << "plain download failed:" << e.what();
        } catch (...) {
            qCWarning(lcDownloadHandler) << "plain download failed";
        }
        // Whatever the file's end, the next one still comes.
        try {
            // Guarded on its own: an exception leaving the loop here would skip the remaining
            // files and the completion, and whoever awaits it would hang.
            if (ended)
                ended(file, outcome);
        } catch (...) {
            qCWarning(lcDownloadHandler) << "plain download report failed";
        }
    }
    // Reached after the last report, and also for an empty list or when every file failed.
    done->complete();
}

// Empty means there is nothing to show: no state, or a status other than failed.
std::optional<QString> plainSeriesFailureText(const QString& episodeName,
                                              const std::optional<PlainDownloadState>& state) {
    if (!state || state->status != PlainDownloadStatus::failed)
        return std::nullopt;
    // Tested before the message, so this refusal has its own wording even when the state carries a
    // message too.
    if (state->refusal == nothingToSave)
        return episodeName + QStringLiteral(" chưa có bản tải về được");
    // A missing or blank message falls back to the general text, so a message of two spaces does
    // not leave the name followed by a bare colon.
    const QString why = state->message.value_or(QString()).trimmed();
    return episodeName + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("Không tải được. Thử lại sau.") : why);
}

QString plainSeriesNothingText(const QString& title) {
    return title + QStringLiteral(" chưa có tập nào tải về được");
}

// A run under way holds its own series through self, so it keeps the start function it began with
// even if this provider makes another series.
const Provider<std::shared_ptr<PlainDownloadSeries>> plainDownloadSeriesProvider(
    "plainDownloadSeriesProvider",
    [](Ref& ref) { return std::make_shared<PlainDownloadSeries>(ref.watch(movieDownloadFlowsProvider).plainStart); });

// ---------------------------------------------------------------- handler

std::optional<ScreenContext> providerRefOf(QQuickItem* context) {
    if (!context || !ProviderContainer::global())
        return std::nullopt;
    return ScreenContext::of(context);
}

MovieDownloadHandler::MovieDownloadHandler(MovieDownloadFlows flows, std::shared_ptr<PlainDownloadSeries> series)
    : m_flows(std::move(flows)), m_series(std::move(series)) {}

QCoro::Task<> MovieDownloadHandler::onDownloadEpisode(QQuickItem* context, MovieDetail movie, Episode episode) const {
    // Goes through the list version so that both share one choice of way; a list of one that takes
    // the plain way opens the sheet instead of a series.
    QList<Episode> episodes{std::move(episode)};
    auto flow = onDownloadEpisodes(context, std::move(movie), std::move(episodes));
    co_await std::move(flow);
}

QCoro::Task<> MovieDownloadHandler::onDownloadEpisodes(QQuickItem* context, MovieDetail movie,
                                                       QList<Episode> episodes) const {
    // The calls to first() further down rely on this check.
    if (episodes.isEmpty())
        co_return;
    // Read once: a window resized while a flow runs does not change its way.
    const AppLayout layout = kxLayoutOf(context);
    // Desktop saves plainly whatever the count, and TV does not. On other layouts a single
    // HLS-only episode is plain, while two of them go to confirmDownload.
    const bool plain = layout == AppLayout::desktop ||
                       (layout != AppLayout::tv && episodes.size() == 1 && isHlsOnlyEpisode(episodes.first()));
    if (plain) {
        auto flow = plainPath(context, std::move(movie), std::move(episodes));
        co_await std::move(flow);
        co_return;
    }
    std::optional<ScreenContext> screen = providerRefOf(context);
    if (!screen)
        co_return;
    if (layout == AppLayout::tv) {
        // The TV flow handles a single episode, so of a longer list it takes the first.
        auto flow = tvPath(std::move(*screen), std::move(movie), episodes.first());
        co_await std::move(flow);
        co_return;
    }
    if (!m_flows.confirmDownload)
        co_return;
    auto confirming = m_flows.confirmDownload(std::move(*screen), std::move(movie), std::move(episodes));
    co_await std::move(confirming);
}

QCoro::Task<> MovieDownloadHandler::plainPath(QQuickItem* context, MovieDetail movie, QList<Episode> episodes) const {
    // Comes before the sheet or the series starts, so the records are expected before the first
    // file.
    if (m_flows.expectPlainSaves && providerRefOf(context)) {
        try {
            m_flows.expectPlainSaves(movie, episodes);
        } catch (...) {
            // The files are still saved; only their records show less.
            qCWarning(lcDownloadHandler) << "plain save records unavailable";
        }
    }
    if (episodes.size() == 1) {
        const Episode& episode = episodes.first();
        if (!m_flows.externalSheet)
            co_return;
        auto sheet = m_flows.externalSheet(context, episode.id, fileTitleOf(movie, episode),
                                           movie.card.title + QStringLiteral(" · ") + episodeInlineTitle(episode));
        co_await std::move(sheet);
        co_return;
    }
    if (!providerRefOf(context) || !m_series)
        co_return;
    snack(context, QStringLiteral("Đang tải %1 tập về dạng .mkv, lần lượt từng tập").arg(episodes.size()));
    QList<PlainSeriesFile> files;
    for (qsizetype i = 0; i < episodes.size(); ++i)
        files.append({fileTitleOf(movie, episodes.at(i)), episodes.at(i).id, seriesEpisodeName(movie, episodes, i)});
    // The window's messenger outlives the page, and so do the series' reports.
    const QPointer<SnackBarMessenger> snacks = SnackBarMessenger::of(context);
    struct Tally {
        qsizetype left = 0;
        qsizetype nothing = 0;
    };
    // Shared through a pointer because the lambda is not mutable: it can change the counts behind
    // the pointer but not its own captures.
    auto tally = std::make_shared<Tally>(Tally{files.size(), 0});
    const QString title = movie.card.title;
    // The count is captured here because files is moved into run below.
    auto ended = [snacks, tally, title, count = files.size()](const PlainSeriesFile& file,
                                                              const std::optional<PlainDownloadState>& state) {
        // Lowered before the test below, so the last file's report sees 0.
        --tally->left;
        if (state && state->status == PlainDownloadStatus::failed && state->refusal == nothingToSave)
            ++tally->nothing;
        std::optional<QString> text = plainSeriesFailureText(file.episodeName, state);
        // With three files that all have nothing to save, the first two show their own text, and
        // at the third left is 0 and nothing is 3, so one line about the whole title replaces it.
        // If one of them was saved, nothing ends at 2 and each failure keeps its own line.
        if (tally->left == 0 && tally->nothing == count)
            text = plainSeriesNothingText(title);
        if (text && snacks)
            snacks->show(*text, handlerSnackMs);
    };
    // The series belongs to the app; this flow only waits for it and touches nothing after.
    const std::shared_ptr<Completion> done = m_series->run(std::move(files), std::move(ended));
    co_await *done;
}

QCoro::Task<> MovieDownloadHandler::tvPath(ScreenContext screen, MovieDetail movie, Episode episode) const {
    QCoro::Task<DisplayCaps> reading = readDisplayCaps(screen.container());
    const DisplayCaps caps = co_await std::move(reading);
    // The page may have closed during the reading, so the view is fetched after this check.
    if (!screen.mounted())
        co_return;
    const QPointer<QQuickItem> context = screen.view();
    const std::optional<TvDownloadSource> pick = tvDownloadSourceOf(episode, caps);
    if (!pick) {
        snack(context, QStringLiteral("Tập này chưa có bản tải về được"));
        co_return;
    }
    if (!m_flows.tvConfirm)
        co_return;
    // Copied out before episode and movie are moved into tvConfirm; the outcomes below still need
    // them.
    const QString alias = movie.card.alias;
    const QString episodeId = episode.id;
    const QString episodeTitle = episode.title;
    auto confirming = m_flows.tvConfirm(screen, std::move(episode), std::move(movie), pick->source, pick->label);
    const TvDownloadOutcome outcome = co_await std::move(confirming);
    // Checked again because the confirmation may stay open for long; without the screen there is
    // nowhere to show or push the outcome.
    if (!screen.mounted())
        co_return;
    switch (outcome) {
    case TvDownloadOutcome::queued:
        // Its action is the way to the downloads, whose entry sits deep in the account hub.
        if (SnackBarMessenger* snacks = context ? SnackBarMessenger::of(context) : nullptr) {
            // The action may be pressed up to 8 seconds later, so the router is held by a guarded
            // pointer. Closing for another reason, such as the time running out, opens nothing.
            snacks->show(QStringLiteral("Đã thêm ") + episodeTitle + QStringLiteral(" vào hàng đợi tải"),
                         queuedSnackMs, QStringLiteral("Xem"),
                         [router = QPointer<Router>(screen.router())](SnackClosedReason reason) {
                             if (reason == SnackClosedReason::action && router)
                                 router->push(QStringLiteral("/da-tai"));
                         });
        }
        break;
    case TvDownloadOutcome::watchOnline:
        push(screen, Routes::watchEpisode(alias, episodeId));
        break;
    case TvDownloadOutcome::cancelled:
        break;
    case TvDownloadOutcome::needsSignIn:
        push(screen, QStringLiteral("/dang-nhap"));
        break;
    case TvDownloadOutcome::needsVip:
        push(screen, QStringLiteral("/mua-vip?from=movie"));
        break;
    case TvDownloadOutcome::unavailable:
        snack(context, QStringLiteral("Tải offline đang tạm tắt hoặc tập này không tải được"));
        break;
    case TvDownloadOutcome::alreadyDownloaded:
        snack(context, QStringLiteral("Tập này đã có trong mục Đã tải"));
        break;
    }
}

// One handler can serve many requests, since its methods are const and keep each request's state
// in their own coroutine. The series takes its start function from the same flows provider.
const Provider<std::shared_ptr<const MovieDownloadHandler>> movieDownloadHandlerProvider(
    "movieDownloadHandlerProvider", [](Ref& ref) {
        return std::make_shared<const MovieDownloadHandler>(ref.watch(movieDownloadFlowsProvider),
                                                            ref.watch(plainDownloadSeriesProvider));
    });

}  // namespace kx
