/*
 * Gathers a title's detail, the session, feature flags, progress, favourite, price and shared
 * player into one view-data value, and carries out the page's actions. Provider listeners store
 * what they need and call rebuild(), which computes the whole view data afresh, updates the
 * entries model and emits changed(). Actions check the session or play gate where they need it,
 * then reach the router, dialogs and snack bars through the injected effects. Longer actions are
 * coroutines, which must check that the screen still exists before they touch its members after a
 * wait.
 */
#include "features/movie/movie_detail_screen.h"

#include "core/layout/form_factor.h"
#include "core/network/api_exception.h"
#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/catalog_providers.h"
#include "data/repositories/like_repository.h"
#include "services/session/session_controller.h"
#include "features/movie/external_player_sheet.h"
#include "features/movie/movie_download_handler.h"
#include "features/movie/movie_providers.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/frame_scheduler.h"
#include "ui/nav/routes.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <QUrl>

#include <algorithm>

namespace kx {

namespace {

const QString movieScreenGenericFailure = QStringLiteral("Có lỗi xảy ra. Thử lại sau.");

// Taking the handler, the title and the episode by value keeps them in this coroutine's frame
// until the flow has ended, so the caller may start it detached and return at once.
QCoro::Task<> movieScreenDownloadOne(std::shared_ptr<const MovieDownloadHandler> handler, QQuickItem* context,
                                     MovieDetail detail, Episode episode) {
    QCoro::Task<> flow = handler->onDownloadEpisode(context, std::move(detail), std::move(episode));
    co_await std::move(flow);
}

// Keeps its arguments alive for the whole flow in the same way, here for a list of episodes.
QCoro::Task<> movieScreenDownloadMany(std::shared_ptr<const MovieDownloadHandler> handler, QQuickItem* context,
                                      MovieDetail detail, QList<Episode> episodes) {
    QCoro::Task<> flow = handler->onDownloadEpisodes(context, std::move(detail), std::move(episodes));
    co_await std::move(flow);
}

}  // namespace

// ---------------------------------------------------------------- view data

QString MovieDetailViewData::likeLabel() const {
    return QStringLiteral("Thích · ") + formatCompactCount(likeCount);
}

QString MovieDetailViewData::commentLabel() const {
    return QStringLiteral("Bình luận · ") + formatCompactCount(detail.commentCount);
}

// Pairs each shown episode with its position in the full list, not within the range, so the number
// stays right in later ranges. A range's end is exclusive: with start 100, end 200 and 150
// episodes, the pairs run from 100 to 149. Without ranges the whole list is shown.
QList<std::pair<qsizetype, Episode>> MovieDetailViewData::visibleEpisodes() const {
    QList<std::pair<qsizetype, Episode>> shown;
    const QList<Episode>& episodes = detail.episodes;
    if (ranges.isEmpty()) {
        for (qsizetype i = 0; i < episodes.size(); ++i)
            shown.append({i, episodes[i]});
        return shown;
    }
    // The clamp needs a non-empty list, which the early return above guarantees.
    const EpisodeRange& range = ranges[std::clamp<qsizetype>(rangeIndex, 0, ranges.size() - 1)];
    for (qsizetype i = range.start; i < std::min(range.end, episodes.size()); ++i)
        shown.append({i, episodes[i]});
    return shown;
}

// The lambda tells the grouping which session an episode belongs to; the pairs pass through whole,
// so an entry still knows its position in the full list.
QList<SessionListEntry<std::pair<qsizetype, Episode>>> MovieDetailViewData::visibleEntries() const {
    return sessionListEntries(visibleEpisodes(),
                              [](const std::pair<qsizetype, Episode>& entry) { return entry.second.session; });
}

bool MovieDetailViewData::showDownloadFor(const Episode& episode) const {
    return offlineEnabled && canOfferDownload(episode);
}

// ---------------------------------------------------------------- entries model

int MovieEpisodeEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MovieEpisodeEntriesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case headerRole:
        return row.header;
    case isHeaderRole:
        return row.isHeader;
    case episodeIdRole:
        return row.episodeId;
    case titleRole:
    case Qt::DisplayRole:
        // A heading answers the title role with its own text, so a delegate or the display role
        // gets something to show for either kind of row.
        return row.isHeader ? row.header : row.title;
    case indexRole:
        return int(row.index);
    default:
        return {};
    }
}

QHash<int, QByteArray> MovieEpisodeEntriesModel::roleNames() const {
    return {{headerRole, "header"},
            {isHeaderRole, "isHeader"},
            {episodeIdRole, "episodeId"},
            {titleRole, "title"},
            {indexRole, "episodeIndex"}};
}

// Flattens the entries into plain rows and then applies only the differences by position. A
// heading leaves the episode fields at their defaults, and an episode row leaves the header empty.
void MovieEpisodeEntriesModel::setEntries(const QList<SessionListEntry<std::pair<qsizetype, Episode>>>& entries) {
    QList<Row> next;
    next.reserve(entries.size());
    for (const auto& entry : entries) {
        Row row;
        if (entry.isHeader()) {
            row.isHeader = true;
            row.header = *entry.header;
        } else {
            // An entry that is not a heading carries an item, so it can be dereferenced here.
            row.index = entry.item->first;
            row.episodeId = entry.item->second.id;
            row.title = entry.item->second.title;
        }
        next.append(row);
    }
    // Rows that stay the same keep their items in the view.
    const qsizetype common = std::min(m_rows.size(), next.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (m_rows[i] == next[i])
            continue;
        m_rows[i] = next[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
    // Only one of the two branches can apply. Growing from 4 to 6 rows announces 4 to 5 and
    // appends the new tail; shrinking from 6 to 4 announces the same positions as removed.
    if (next.size() > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(next.size() - 1));
        m_rows.append(next.mid(m_rows.size()));
        endInsertRows();
    } else if (next.size() < m_rows.size()) {
        beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
}

// ---------------------------------------------------------------- effects

MovieDetailScreenEffects MovieDetailScreenEffects::forView(QQuickItem* view) {
    // The effects can outlive the view item, so they hold a guarded pointer that turns null when
    // the item is destroyed. The router is looked up at each call, not stored.
    QPointer<QQuickItem> item(view);
    MovieDetailScreenEffects effects;
    effects.push = [item](const QString& location) {
        if (Router* router = ScreenContext::of(item).router())
            router->push(location);
    };
    effects.go = [item](const QString& location) {
        if (Router* router = ScreenContext::of(item).router())
            router->go(location);
    };
    effects.canPop = [item] {
        Router* router = ScreenContext::of(item).router();
        return router != nullptr && router->canPop();
    };
    effects.pop = [item] {
        if (Router* router = ScreenContext::of(item).router())
            router->pop();
    };
    effects.showSnack = [item](const QString& text) {
        if (SnackBarMessenger* snack = item ? SnackBarMessenger::of(item) : nullptr) {
            snack->hideCurrent();
            snack->show(text, 3000);
        }
    };
    // Not a coroutine itself: it passes on the dialog's task, and the strings are moved into that
    // call.
    effects.confirm = [item](QString title, QString message, QString confirm, QString cancel) -> QCoro::Task<bool> {
        ConfirmOptions options;
        options.cancelLabel = std::move(cancel);
        return showKxConfirmDialog(item, std::move(title), std::move(message), std::move(confirm), options);
    };
    effects.pushAndWait = [item](QString location) -> QCoro::Task<> {
        // The inner lambda captures nothing and takes the item and location as parameters.
        // Parameters are copied into the coroutine's frame, while captures would stay in the
        // lambda object and dangle if that went away during the wait.
        return [](QPointer<QQuickItem> from, QString to) -> QCoro::Task<> {
            if (Router* router = ScreenContext::of(from).router()) {
                auto pushing = router->pushForResult(to);
                co_await std::move(pushing);
            }
        }(item, std::move(location));
    };
    effects.pushForResult = [item](QString location) -> QCoro::Task<std::optional<QVariant>> {
        return [](QPointer<QQuickItem> from, QString to) -> QCoro::Task<std::optional<QVariant>> {
            // Without a router the caller gets an empty optional at once, with no page pushed.
            Router* router = ScreenContext::of(from).router();
            if (!router)
                co_return std::nullopt;
            co_return co_await router->pushForResult(to);
        }(item, std::move(location));
    };
    effects.context = [item] { return item.data(); };
    return effects;
}

// ---------------------------------------------------------------- screen

MovieDetailScreen::MovieDetailScreen(ProviderContainer& container, QString alias, MovieDetailScreenEffects effects,
                                     QObject* parent)
    : QObject(parent), m_container(container), m_alias(std::move(alias)), m_effects(std::move(effects)),
      m_entries(new MovieEpisodeEntriesModel(this)) {
    const auto& detailProvider = movieDetailProvider(m_alias);
    // A title kept from an earlier visit stays on screen while it is fetched again.
    const bool hadDetail = m_container.exists(detailProvider) && m_container.read(detailProvider).hasValue();
    // Only a title that already has a value needs this; otherwise the subscription below deals
    // with the first load.
    if (hadDetail)
        m_container.invalidate(detailProvider);

    // Read before listening, so that the callback has a value to compare with and reacts only when
    // the user id really differs.
    m_userId = m_container.read(_movieUserIdProvider);
    m_userSub = m_container.listen(_movieUserIdProvider, [this](const std::optional<QString>& id) {
        if (id == m_userId)
            return;
        m_userId = id;
        onUserChanged();
    });
    // The VIP state decides the play gate, the marks shown and the price.
    m_sessionSub = m_container.listen(signedInProvider, [this](const std::optional<SignedIn>&) { rebuild(); });
    m_featuresSub = m_container.listen(movieFeaturesProvider, [this](const ConfigFeatures&) { rebuild(); });
    // Where the shared player is not supported its controller is not read here, m_player stays
    // empty and no episode counts as playing.
    if (m_container.read(sharedPlayerSupportedProvider)) {
        m_player = m_container.read(sharedPlayerControllerProvider);
        m_playerSub = m_container.listen(sharedPlayerControllerProvider,
                                         [this](const std::optional<SharedPlayerState>& next) { onPlayerChanged(next); });
    }
    // Subscribed last, so that m_userId, m_player and the other subscriptions are already in place
    // should the callback run at once.
    m_detailSub = m_container.listen(
        detailProvider,
        [this](const AsyncValue<MovieDetail>& value) {
            // The previous loading flag is kept to recognise the moment a fetch ends, which is
            // when the local like may give way to the fetched one.
            const bool wasLoading = m_detailLoading;
            m_detailLoading = value.isLoading();
            if (value.hasValue()) {
                // A freshly fetched title carries the user's own like again.
                if (wasLoading && !value.isLoading() && m_detail && !m_likeBusy) {
                    // Not reached while a like request is under way: a fetch that ends in between
                    // would otherwise wipe the value shown for it before the reply.
                    m_localLiked.reset();
                    m_localLikeCount.reset();
                }
                m_detail = value.value();
            }
            m_error = value.errorPtr();
            // Wakes a waiting refresh() once the fetch has ended, in success or failure. The
            // completed check keeps later updates from completing it twice.
            if (!value.isLoading() && m_detailSettled && !m_detailSettled->isCompleted())
                m_detailSettled->complete();
            rebuild();
        },
        true);
}

// Suspended coroutines such as toggleLikeAsync() hold their own copy of this flag and read it
// after resuming, when the members may be gone.
MovieDetailScreen::~MovieDetailScreen() {
    *m_alive = false;
}

// Runs when the user id changes, including to or from signed out. The local like belongs to the
// previous user, so it is dropped before the title is fetched again.
void MovieDetailScreen::onUserChanged() {
    // Whether the title is liked depends on who asks.
    m_localLiked.reset();
    m_localLikeCount.reset();
    m_container.invalidate(movieDetailProvider(m_alias));
    rebuild();
}

// Detects that playback has moved off an episode of this title: the player stopped, switched to
// another title or went to another episode. From episode A to B the progress is read again; a
// change such as fullscreen with A still playing only rebuilds.
void MovieDetailScreen::onPlayerChanged(const std::optional<SharedPlayerState>& next) {
    const std::optional<SharedPlayerState> previous = m_player;
    m_player = next;
    const bool leftEpisode = previous && previous->alias == m_alias &&
                             (!next || next->alias != m_alias || next->episodeId != previous->episodeId);
    if (leftEpisode && m_detail)
        spawnDetached(refetchProgressAfterPlayback(m_detail->card.id));
    rebuild();
}

// Reads the progress again after playback, but not before the player has stored its last position.
// The movie id is passed by value, as the title held by the screen may change during the waits.
QCoro::Task<> MovieDetailScreen::refetchProgressAfterPlayback(QString movieId) {
    std::shared_ptr<bool> alive = m_alive;
    std::shared_ptr<FrameScheduler> frames = m_container.read(frameSchedulerProvider);
    if (frames) {
        QCoro::Task<> frameEnd = frames->endOfFrame();
        co_await std::move(frameEnd);
        // The container is used again below, so the flag must be read after this wait as well as
        // after the next one.
        if (!*alive)
            co_return;
    }
    // The playback session writes its last position while it is released.
    std::shared_ptr<Completion> release = m_container.notifier(sharedPlayerControllerProvider).pendingRelease();
    // No pending release means there is nothing to wait for, and the progress is read again
    // straight away.
    if (release)
        co_await *release;
    if (!*alive || !m_detail)
        co_return;
    m_container.invalidate(movieProgressProvider(movieId));
}

// Computes the view data from scratch out of the stored members and the providers' present values,
// so any listener can call it without saying what changed. Without a title it clears the view data
// and the entries. It also opens and drops the progress, favourite and price subscriptions, as
// these depend on the session and the title.
void MovieDetailScreen::rebuild() {
    if (!m_detail) {
        m_view.reset();
        m_entries->setEntries({});
        emit changed();
        return;
    }
    MovieDetailViewData view;
    view.detail = *m_detail;
    const QString movieId = m_detail->card.id;
    const std::optional<SignedIn> signedIn = m_container.read(signedInProvider);
    const ConfigFeatures features = m_container.read(movieFeaturesProvider);
    view.signedIn = signedIn.has_value();
    // A superadmin may watch without VIP; playGate() applies the same rule and the two must agree.
    view.canWatch = signedIn && (signedIn->vip.isVip || signedIn->vip.isSuperadmin);
    view.paymentsEnabled = features.payments;
    view.offlineEnabled = features.offline;
    view.commentsEnabled = features.comments;

    ProgressMap progress;
    if (signedIn) {
        const auto& progressProvider = movieProgressProvider(movieId);
        const auto& favoriteProvider = movieFavoriteProvider(movieId);
        // The listeners call rebuild() themselves, so they are made only when the title has
        // changed or none is active, not on every pass.
        if (m_subscribedMovieId != movieId || !m_progressSub.active()) {
            m_subscribedMovieId = movieId;
            m_progressSub = m_container.listen(progressProvider, [this](const AsyncValue<ProgressMap>&) { rebuild(); });
            m_favoriteSub = m_container.listen(favoriteProvider, [this](const AsyncValue<bool>&) { rebuild(); });
        }
        // Progress that is still loading or has failed counts as none, so the page can be shown
        // without it.
        progress = m_container.read(progressProvider).valueOr({});
        const AsyncValue<bool> favorite = m_container.read(favoriteProvider);
        view.favorite = favorite.hasValue() && favorite.value();
    } else {
        // Signed out, progress and favourites no longer apply. Clearing the id makes the next
        // sign-in subscribe anew.
        m_progressSub.reset();
        m_favoriteSub.reset();
        m_subscribedMovieId.clear();
    }
    std::optional<qint64> price;
    // The price matters only to a signed-in user without access while payments are on. In other
    // cases the subscription is dropped and the button label is made without a price.
    if (signedIn && !view.canWatch && features.payments) {
        if (!m_priceSub.active())
            m_priceSub = m_container.listen(movieVipPriceProvider,
                                            [this](const AsyncValue<std::optional<qint64>>&) { rebuild(); });
        price = m_container.read(movieVipPriceProvider).valueOr(std::nullopt);
    } else {
        m_priceSub.reset();
    }
    view.vipLabel = vipButtonLabel(price);

    // The local values, set while and after a like is toggled, win over the fetched ones. Signed
    // out, the title never shows as liked, whatever the detail says.
    view.liked = signedIn ? m_localLiked.value_or(m_detail->liked.value_or(false)) : false;
    view.likeCount = m_localLikeCount.value_or(m_detail->likeCount);
    view.likeBusy = m_likeBusy;
    view.favoriteBusy = m_favoriteBusy;
    // The watch target is worked out from the full progress, even for a user who may not watch;
    // only the marks in view.progress are withheld from them.
    view.watchTarget = resolveWatchTarget(m_detail->episodes, progress);
    view.latestTarget = resolveLatestEpisode(m_detail->episodes, view.watchTarget);
    view.progress = view.canWatch ? progress : ProgressMap{};
    view.ranges = buildEpisodeRanges(m_detail->episodes);
    view.images = buildDetailImages(*m_detail);
    view.canPop = m_effects.canPop && m_effects.canPop();
    view.hasStory = m_detail->story.has_value();
    if (m_player && m_player->alias == m_alias)
        view.playingEpisodeId = m_player->episodeId;

    // Picks the episode range to show. The playing episode decides first, then the watch target,
    // then the first range; a range the user has chosen overrides them all. With episode 120
    // playing and ranges of 100, the second range is shown unless another was chosen.
    qsizetype rangeIndex = 0;
    const auto playing = view.playingEpisodeId
                             ? std::find_if(m_detail->episodes.begin(), m_detail->episodes.end(),
                                            [&](const Episode& e) { return e.id == *view.playingEpisodeId; })
                             : m_detail->episodes.end();
    // An id missing from the list gives end(), just as when nothing plays, and the choice falls to
    // the watch target.
    if (playing != m_detail->episodes.end())
        rangeIndex = rangeIndexOf(view.ranges, playing - m_detail->episodes.begin());
    else if (view.watchTarget)
        rangeIndex = rangeIndexOf(view.ranges, view.watchTarget->index);
    if (m_chosenRange)
        rangeIndex = *m_chosenRange;
    // The chosen index is stored as it came and may lie outside a list that has since become
    // shorter, so it is clamped here. With 3 ranges, index 5 becomes 2.
    view.rangeIndex = view.ranges.isEmpty() ? 0 : std::clamp<qsizetype>(rangeIndex, 0, view.ranges.size() - 1);

    // Kept unfiltered for downloadUnwatched(), since view.progress is empty for users who may not
    // watch.
    m_progressFull = progress;
    m_view = std::move(view);
    // Must follow the assignment of m_view, whose range decides the entries. changed() goes out
    // last, so its listeners find the view data and the model in step.
    m_entries->setEntries(m_view->visibleEntries());
    emit changed();
}

// ---------------------------------------------------------------- texts

namespace {

// The kinds of failure the page words differently; title, message, icon and retry all follow from
// them.
enum class MovieScreenErrorKind { notFound, network, other };

// Rethrows the stored exception to sort it by type, which needs a non-null pointer; callers ask
// showsError() first. The service's message is written only for an API error that is neither
// not-found nor a network failure, and only if a target is given.
MovieScreenErrorKind movieScreenErrorKind(const std::exception_ptr& error, QString* serviceMessage) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        if (e.statusCode() == 404 || e.code() == QLatin1String("NOT_FOUND"))
            return MovieScreenErrorKind::notFound;
        if (e.isNetwork())
            return MovieScreenErrorKind::network;
        if (serviceMessage)
            *serviceMessage = e.message();
    } catch (...) {
    }
    return MovieScreenErrorKind::other;
}

}  // namespace

QString MovieDetailScreen::errorTitle() const {
    if (!showsError())
        return {};
    switch (movieScreenErrorKind(m_error, nullptr)) {
    case MovieScreenErrorKind::notFound:
        return QStringLiteral("Không tìm thấy phim");
    case MovieScreenErrorKind::network:
        return QStringLiteral("Không có kết nối mạng");
    case MovieScreenErrorKind::other:
        break;
    }
    return QStringLiteral("Không tải được phim");
}

// For other failures the service's own message is shown. It stays empty when the exception is not
// an ApiException, and the title then stands alone.
QString MovieDetailScreen::errorMessage() const {
    if (!showsError())
        return {};
    QString message;
    switch (movieScreenErrorKind(m_error, &message)) {
    case MovieScreenErrorKind::notFound:
        return QStringLiteral("Phim có thể đã bị gỡ hoặc chưa có tập nào.");
    case MovieScreenErrorKind::network:
        return QStringLiteral("Kiểm tra Wi-Fi hoặc dữ liệu di động rồi thử lại.");
    case MovieScreenErrorKind::other:
        break;
    }
    return message;
}

QString MovieDetailScreen::errorIcon() const {
    return showsError() && movieScreenErrorKind(m_error, nullptr) == MovieScreenErrorKind::network
               ? QStringLiteral("wifi-off")
               : QString();
}

// Loading again is not offered for a title that was not found.
bool MovieDetailScreen::showsRetry() const {
    return showsError() && movieScreenErrorKind(m_error, nullptr) != MovieScreenErrorKind::notFound;
}

QString MovieDetailScreen::watchLabel() const {
    return m_view && m_view->watchTarget ? m_view->watchTarget->label() : QString();
}

QString MovieDetailScreen::latestLabel() const {
    return m_view && m_view->latestTarget ? m_view->latestTarget->label() : QString();
}

QStringList MovieDetailScreen::rangeLabels() const {
    QStringList labels;
    if (m_view) {
        for (const EpisodeRange& range : m_view->ranges)
            labels.append(range.label);
    }
    return labels;
}

QString MovieDetailScreen::playingEpisodeId() const {
    return m_view && m_view->playingEpisodeId ? *m_view->playingEpisodeId : QString();
}

// "none" unless an episode of this title is playing; a player busy with another title leaves
// playingEpisodeId empty. In fullscreen the inline place is "black", otherwise it holds the
// "frame".
QString MovieDetailScreen::inlinePlayer() const {
    if (!m_view || !m_view->playingEpisodeId || !m_player)
        return QStringLiteral("none");
    return m_player->fullscreen ? QStringLiteral("black") : QStringLiteral("frame");
}

// ---------------------------------------------------------------- actions

PlayGate MovieDetailScreen::playGate() const {
    // Reads the session directly and not from m_view, so an action is judged by the present state
    // even when no title has loaded. Sign-in is asked for before VIP.
    const std::optional<SignedIn> signedIn = m_container.read(signedInProvider);
    if (!signedIn)
        return PlayGate::login;
    if (!signedIn->vip.isVip && !signedIn->vip.isSuperadmin)
        return PlayGate::vip;
    return PlayGate::allowed;
}

// The return path is percent-encoded so that it stays one query value: a path such as /phim/abc
// becomes %2Fphim%2Fabc.
void MovieDetailScreen::openSignIn() {
    const QString from = QString::fromLatin1(QUrl::toPercentEncoding(Routes::movie(m_alias)));
    m_effects.push(QStringLiteral("/dang-nhap?from=") + from);
}

// Returns a copy, so the caller can keep the episode across a wait while m_detail is replaced.
std::optional<Episode> MovieDetailScreen::episodeById(const QString& id) const {
    if (!m_detail)
        return std::nullopt;
    for (const Episode& episode : m_detail->episodes) {
        if (episode.id == id)
            return episode;
    }
    return std::nullopt;
}

// Shows an API error's own message; one without text, or any other exception, gets the generic
// sentence.
void MovieDetailScreen::reportFailure(std::exception_ptr failure) {
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        message = e.message();
    } catch (...) {
    }
    m_effects.showSnack(message.isEmpty() ? movieScreenGenericFailure : message);
}

// The choice holds through later rebuilds until playback starts in the shared player, which clears
// it. The index is not checked here, as rebuild() clamps it.
void MovieDetailScreen::selectRange(int index) {
    m_chosenRange = index;
    rebuild();
}

// A page opened with nothing beneath it, for instance straight from a link, goes to the start
// page.
void MovieDetailScreen::back() {
    if (m_effects.canPop && m_effects.canPop())
        m_effects.pop();
    else
        m_effects.go(QStringLiteral("/"));
}

void MovieDetailScreen::openComments() {
    m_effects.push(Routes::movieComments(m_alias));
}

void MovieDetailScreen::openImage(int index) {
    m_effects.push(Routes::movieGallery(m_alias, index));
}

void MovieDetailScreen::openGallery() {
    m_effects.push(Routes::movieGallery(m_alias));
}

void MovieDetailScreen::openStory() {
    if (m_detail && m_detail->story)
        m_effects.push(Routes::story(m_detail->story->slug));
}

void MovieDetailScreen::buyVip() {
    m_effects.push(QStringLiteral("/mua-vip?from=movie"));
}

// With payments off it only shows a notice and asks nothing. Otherwise it asks whether to buy VIP
// and opens the purchase page on a yes.
QCoro::Task<> MovieDetailScreen::vipPrompt() {
    std::shared_ptr<bool> alive = m_alive;
    if (!m_container.read(movieFeaturesProvider).payments) {
        m_effects.showSnack(vipUpsellText(QStringLiteral("Cần VIP để xem và tải phim. Mua VIP trong app sắp mở"),
                                          QStringLiteral("Phim này dành cho tài khoản VIP")));
        co_return;
    }
    // While the price is loading, has failed or is absent, the question is put without an amount.
    const std::optional<qint64> price = m_container.read(movieVipPriceProvider).valueOr(std::nullopt);
    const QString message =
        price ? QStringLiteral("Lên VIP từ ") + formatVnd(*price) +
                    QStringLiteral("/tháng để xem phim 4K và tải về máy.")
              : QStringLiteral("Lên VIP để xem phim 4K và tải về máy.");
    QCoro::Task<bool> question = m_effects.confirm(QStringLiteral("Cần VIP để xem và tải phim"), message,
                                                   QStringLiteral("Lên VIP"), QStringLiteral("Để sau"));
    const bool confirmed = co_await std::move(question);
    // The dialog may be answered after the page has gone, so the flag is checked before m_effects
    // is used.
    if (confirmed && *alive)
        m_effects.push(QStringLiteral("/mua-vip?from=movie"));
}

// A refusal also acts: it opens the sign-in page or starts the VIP prompt. Callers therefore just
// return on false, and should call it only when the user has asked for something.
bool MovieDetailScreen::passesPlayGate() {
    switch (playGate()) {
    case PlayGate::login:
        openSignIn();
        return false;
    case PlayGate::vip:
        spawnDetached(vipPrompt());
        return false;
    case PlayGate::allowed:
        break;
    }
    return true;
}

// Plays an episode behind the play gate, in the shared player where there is one and on the watch
// page otherwise. It takes the episode by value, as the coroutine may outlive the list it came
// from.
QCoro::Task<> MovieDetailScreen::watchAsync(Episode episode) {
    if (!passesPlayGate())
        co_return;
    if (m_container.read(sharedPlayerSupportedProvider)) {
        // Dropping the chosen range lets the list move to the one that holds the episode now
        // playing.
        m_chosenRange.reset();
        m_container.notifier(sharedPlayerControllerProvider).play(m_alias, episode.id);
        rebuild();
        co_return;
    }
    // Without the shared player the watch page plays it; its progress is read again after.
    const QString location = Routes::watchEpisode(m_alias, episode.id);
    // Without an effect that waits, the page is pushed and the progress is not read again from
    // here.
    if (!m_effects.pushAndWait) {
        if (m_effects.push)
            m_effects.push(location);
        co_return;
    }
    // The guarded pointer tells after the wait whether the screen still exists. The id is copied
    // beforehand, so the progress read again belongs to the title the user left from.
    QPointer<MovieDetailScreen> self(this);
    const QString movieId = m_detail ? m_detail->card.id : QString();
    auto watching = m_effects.pushAndWait(location);
    co_await std::move(watching);
    if (self && !movieId.isEmpty())
        m_container.invalidate(movieProgressProvider(movieId));
}

void MovieDetailScreen::watchTarget() {
    if (m_view && m_view->watchTarget)
        spawnDetached(watchAsync(m_view->watchTarget->episode));
}

// An id that is not in the loaded title is ignored.
void MovieDetailScreen::watchEpisode(const QString& episodeId) {
    if (std::optional<Episode> episode = episodeById(episodeId))
        spawnDetached(watchAsync(*episode));
}

// The episode is looked up before the gate, so an unknown id does not lead to a sign-in page or
// prompt. The lookup succeeds only with a title loaded, which is why m_detail can be dereferenced
// below.
void MovieDetailScreen::downloadEpisode(const QString& episodeId) {
    const std::optional<Episode> episode = episodeById(episodeId);
    if (!episode)
        return;
    if (!passesPlayGate())
        return;
    QQuickItem* context = m_effects.context ? m_effects.context() : nullptr;
    spawnDetached(movieScreenDownloadOne(m_container.read(movieDownloadHandlerProvider), context, *m_detail, *episode));
}

void MovieDetailScreen::openExternal(const QString& episodeId) {
    const std::optional<Episode> episode = episodeById(episodeId);
    if (!episode)
        return;
    if (!passesPlayGate())
        return;
    const QString title = m_detail->card.title;
    QQuickItem* context = m_effects.context ? m_effects.context() : nullptr;
    // A file saved from the sheet shows on the downloads screen under this title.
    try {
        // The hook is optional and is called before the sheet opens, so that the title and episode
        // are known by the time a file is saved.
        if (const auto expect = m_container.read(movieDownloadFlowsProvider).expectPlainSaves)
            expect(*m_detail, {*episode});
    } catch (...) {
        // The sheet opens all the same; a saved file then shows under its file name.
    }
    spawnDetached(showExternalPlayerSheet(context, episode->id, title + QStringLiteral(" - ") + episode->title,
                                          title + QStringLiteral(" · ") + episodeInlineTitle(*episode)));
}

// Offers the episodes not yet watched to the download handler, leaving out those that cannot be
// downloaded. Watched is judged by m_progressFull, as the view's progress may have been emptied.
void MovieDetailScreen::downloadUnwatched() {
    if (!m_detail)
        return;
    QList<Episode> episodes;
    for (const Episode& episode : unwatchedEpisodes(m_detail->episodes, m_progressFull)) {
        if (canOfferDownload(episode))
            episodes.append(episode);
    }
    if (episodes.isEmpty()) {
        m_effects.showSnack(QStringLiteral("Bạn đã xem hết các tập"));
        return;
    }
    QQuickItem* context = m_effects.context ? m_effects.context() : nullptr;
    spawnDetached(
        movieScreenDownloadMany(m_container.read(movieDownloadHandlerProvider), context, *m_detail, episodes));
}

void MovieDetailScreen::toggleLike() {
    spawnDetached(toggleLikeAsync());
}

// Shows the new state at once and corrects it from the reply. An unliked title with 41 likes shows
// as liked with 42; if the request fails, both go back to the earlier values. Signed-out users are
// sent to sign in.
QCoro::Task<> MovieDetailScreen::toggleLikeAsync() {
    if (!m_container.read(signedInProvider)) {
        openSignIn();
        co_return;
    }
    // One request at a time: a second press during the first would take the provisional values as
    // the ones to return to.
    if (m_likeBusy || !m_detail)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    const bool previousLiked = m_localLiked.value_or(m_detail->liked.value_or(false));
    const qint64 previousCount = m_localLikeCount.value_or(m_detail->likeCount);
    m_likeBusy = true;
    m_localLiked = !previousLiked;
    // The floor keeps a count of 0 from becoming -1 when a like is taken back.
    m_localLikeCount = previousLiked ? std::max<qint64>(0, previousCount - 1) : previousCount + 1;
    rebuild();

    std::shared_ptr<LikeRepository> repository = m_container.read(likeRepositoryProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<LikeToggleResult> request = repository->toggle(m_detail->card.id);
        const LikeToggleResult result = co_await std::move(request);
        // The container and the members below belong to the screen, so nothing is touched if it
        // was destroyed during the request.
        if (!*alive)
            co_return;
        m_localLiked = result.liked;
        // The service left the like as it was before the press, so the provisional step of one is
        // undone. In the other case the count already fits.
        if (result.liked == previousLiked)
            m_localLikeCount = previousCount;
        if (result.tuviGained > 0) {
            // The gain is passed to the session as well as announced, and only when there is one.
            spawnDetached(m_container.notifier(sessionControllerProvider).addTuvi(result.tuviGained));
            m_effects.showSnack(QStringLiteral("+%1 tu vi").arg(result.tuviGained));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The check inside the try is skipped when the request throws, so the failure path needs its
    // own.
    if (!*alive)
        co_return;
    if (failure) {
        m_localLiked = previousLiked;
        m_localLikeCount = previousCount;
        reportFailure(failure);
    }
    // Cleared on success and failure alike, or the button would stay busy; the rebuild shows the
    // final state.
    m_likeBusy = false;
    rebuild();
}

void MovieDetailScreen::toggleFavorite() {
    spawnDetached(toggleFavoriteAsync());
}

// Unlike the like, nothing is shown in advance: only the busy flag is set, and the new state comes
// from the favourite provider when rebuild() reads it.
QCoro::Task<> MovieDetailScreen::toggleFavoriteAsync() {
    if (!m_container.read(signedInProvider)) {
        openSignIn();
        co_return;
    }
    if (m_favoriteBusy || !m_detail)
        co_return;
    std::shared_ptr<bool> alive = m_alive;
    m_favoriteBusy = true;
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> request = m_container.notifier(movieFavoriteProvider(m_detail->card.id)).toggle();
        const bool nowFavorite = co_await std::move(request);
        if (!*alive)
            co_return;
        // The wording follows the state the request returned, not the one shown before the press.
        m_effects.showSnack(nowFavorite ? QStringLiteral("Đã thêm vào yêu thích")
                                        : QStringLiteral("Đã bỏ khỏi yêu thích"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    // Reported after the liveness check, because showing the message uses m_effects.
    if (failure)
        reportFailure(failure);
    m_favoriteBusy = false;
    rebuild();
}

// Fetches the title again along with its progress and favourite, and ends when the title has
// settled. The other two are not waited for; their listeners rebuild the page as they arrive.
QCoro::Task<> MovieDetailScreen::refresh() {
    std::shared_ptr<bool> alive = m_alive;
    if (m_detail) {
        m_container.invalidate(movieProgressProvider(m_detail->card.id));
        m_container.invalidate(movieFavoriteProvider(m_detail->card.id));
    }
    // Made before the provider is invalidated, so that the detail listener finds it however soon
    // the fetch ends.
    m_detailSettled = Completion::make();
    std::shared_ptr<Completion> settled = m_detailSettled;
    m_container.invalidate(movieDetailProvider(m_alias));
    // With no fetch under way there is nothing to wait for, and the refresh ends at once.
    if (!m_container.read(movieDetailProvider(m_alias)).isLoading())
        co_return;
    // Its failure shows on the page.
    co_await *settled;
    Q_UNUSED(alive);
}

// Starts the fetch again without waiting; the detail listener then replaces m_error and rebuilds
// the page.
void MovieDetailScreen::retry() {
    m_detailSettled = Completion::make();
    m_container.invalidate(movieDetailProvider(m_alias));
}

}  // namespace kx
