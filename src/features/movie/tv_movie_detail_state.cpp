/*
 * Turns the movie screen's view data into the values a TV title page binds to, and carries out the
 * page's actions. rebuild() runs when the screen, its data, the picked range or the offline states
 * change; it works out the range and the episode groups and then signals. The groups are stored
 * and replaced only when they differ, while most other values are read from the screen at each
 * call. Playing an episode passes through gate(), which decides between the login page, the VIP
 * dialog and the player.
 */
#include "features/movie/tv_movie_detail_state.h"

#include "core/network/api_exception.h"
#include "data/episode_sessions.h"
#include "data/format.h"
#include "services/session/session_controller.h"
#include "services/library/favorites_controller.h"
#include "features/movie/episode_download_watch.h"
#include "features/movie/movie_detail_screen.h"
#include "features/movie/movie_providers.h"
#include "platform/async/spawn.h"
#include "ui/icons/kx_icons.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QUrl>

#include <algorithm>

namespace kx {

namespace {

// The keys are what the page reads by name, so renaming one here means renaming it there too. The
// colour is worked out from the status, which itself is not passed on.
QVariantMap cellMap(const TvEpisodeCell& cell) {
    return {{QStringLiteral("episodeId"), cell.episodeId},
            {QStringLiteral("title"), cell.title},
            {QStringLiteral("fps"), cell.fps},
            {QStringLiteral("download"), cell.download},
            {QStringLiteral("downloadColor"), episodeDownloadColor(cell.downloadStatus)},
            {QStringLiteral("image"), cell.image},
            {QStringLiteral("progress"), cell.progress},
            {QStringLiteral("spoken"), cell.spokenLabel()}};
}

// The title's failure: (network, status 404, service message).
struct TvDetailFailure {
    bool network = false;
    bool notFound = false;
    QString message;
};

// Rethrowing is the way to get the type back out of an exception_ptr. Anything but an ApiException
// keeps the defaults, which gives the general error title, an empty message and a retry button.
TvDetailFailure failureOf(const std::exception_ptr& error) {
    TvDetailFailure failure;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        failure.network = e.isNetwork();
        failure.notFound = e.statusCode() == 404;
        failure.message = e.message();
    } catch (...) {
    }
    return failure;
}

int thumbWidth(DetailImageKind kind) {
    switch (kind) {
    case DetailImageKind::poster:
        return 67;
    case DetailImageKind::banner:
        return 178;
    case DetailImageKind::other:
        break;
    }
    return 150;
}

QString badgeOf(DetailImageKind kind) {
    switch (kind) {
    case DetailImageKind::poster:
        return QStringLiteral("Poster");
    case DetailImageKind::banner:
        return QStringLiteral("Banner");
    case DetailImageKind::other:
        break;
    }
    return {};
}

}  // namespace

QString TvEpisodeCell::spokenLabel() const {
    // The title always comes first, even when empty; the other two join only when they have text.
    // Title "A" with "60 FPS" and no download gives "A · 60 FPS".
    QStringList parts{title};
    if (!fps.isEmpty())
        parts << fps;
    if (!download.isEmpty())
        parts << download;
    return parts.join(QStringLiteral(" · "));
}

// Sorts the shown episodes into groups by session and fills one cell for each. When no session has
// a label the groups carry no meaning for the viewer, and all cells end up in a single group
// without a heading.
QList<TvEpisodeGroup> tvEpisodeGroups(const MovieDetailViewData& view, const EpisodeDownloadStates& downloads) {
    const auto groups = groupBySession(view.visibleEpisodes(),
                                       [](const std::pair<qsizetype, Episode>& entry) { return entry.second.session; });
    const bool labelled = hasSessionLabels(groups);
    QList<TvEpisodeGroup> result;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        TvEpisodeGroup group;
        // A group without a label gets the general "other episodes" heading only when it is not
        // the first; the first one then stays without a heading.
        if (labelled)
            group.heading = !groups[g].label.isEmpty() ? groups[g].label : g > 0 ? otherEpisodesLabel() : QString();
        for (const auto& [index, episode] : groups[g].items) {
            TvEpisodeCell cell;
            cell.episodeId = episode.id;
            // The index travels with the entry from visibleEpisodes(), so it is not the position
            // inside the group.
            cell.title = tvEpisodeTitle(episode, index);
            cell.fps = episode.highFrameRateLabel().value_or(QString());
            if (const auto state = downloads.constFind(episode.id); state != downloads.constEnd()) {
                // A state without a label leaves both the text and the status at their defaults,
                // so the two always belong together.
                if (const std::optional<QString> label = state->label()) {
                    cell.download = *label;
                    cell.downloadStatus = state->status;
                }
            }
            cell.image = episodeImageUrl(episode, view.detail);
            const auto progress = view.progress.constFind(episode.id);
            cell.progress = progress == view.progress.constEnd() ? 0 : progressFraction(*progress);
            group.cells.append(cell);
        }
        // Unlabelled groups of 3 and 2 cells become one group of 5, in the order of the groups.
        if (labelled || result.isEmpty())
            result.append(group);
        else
            result.first().cells.append(group.cells);
    }
    return result;
}

TvMovieDetailState::TvMovieDetailState(QObject* parent) : QObject(parent) {}

// The flag is shared with a running toggleFavoriteAsync(), which reads it after its wait to learn
// that this object is gone.
TvMovieDetailState::~TvMovieDetailState() {
    *m_alive = false;
}

void TvMovieDetailState::setView(QQuickItem* view) {
    if (m_viewItem == view)
        return;
    m_viewItem = view;
    emit viewChanged();
}

void TvMovieDetailState::setScreen(MovieDetailScreen* screen) {
    if (m_screen == screen)
        return;
    // Without this the former screen would go on triggering rebuilds after it was replaced.
    QObject::disconnect(m_screenConnection);
    m_screen = screen;
    if (screen)
        m_screenConnection = connect(screen, &MovieDetailScreen::changed, this, &TvMovieDetailState::rebuild);
    emit screenChanged();
    rebuild();
}

// Works out everything derived from the screen's data. It may be called at any time, also without
// a screen or before the data is there; the groups are then emptied.
void TvMovieDetailState::rebuild() {
    const auto* view = m_screen && m_screen->viewData() ? &*m_screen->viewData() : nullptr;
    if (!view) {
        // The title id and the picked range are kept here, so a reload of the same title comes
        // back to the range the user chose.
        m_downloadsSub.reset();
        setGroups({}, false);
        emit changed();
        return;
    }
    // A new title id starts a new page state.
    if (view->detail.card.id != m_titleId) {
        m_titleId = view->detail.card.id;
        m_pickedRange.reset();
    }
    // A copy, because the range set below belongs to this page and must not change the screen's
    // own data.
    MovieDetailViewData shown = *view;
    // Without a pick the page opens on the range that holds the episode to watch, or the range of
    // index 0 when there is none.
    const qsizetype defaultRange = rangeIndexOf(shown.ranges, shown.watchTarget ? shown.watchTarget->index : 0);
    // A pick can outlive a change in the number of ranges: pick 5 with 3 ranges left gives 2. No
    // ranges at all is handled apart, since clamp needs an upper bound that is not below the lower
    // one.
    m_rangeIndex = shown.ranges.isEmpty()
                       ? 0
                       : std::clamp<qsizetype>(m_pickedRange.value_or(defaultRange), 0, shown.ranges.size() - 1);
    shown.rangeIndex = m_rangeIndex;

    // The offline states are read only where they may be used.
    EpisodeDownloadStates downloads;
    ProviderContainer& container = m_screen->container();
    if (shown.offlineEnabled && gate() == PlayGate::allowed) {
        // Subscribes once per title. The callback itself calls rebuild(), so listening again each
        // time would renew the subscription with every change.
        if (!m_downloadsSub.active() || m_downloadsTitleId != m_titleId) {
            m_downloadsTitleId = m_titleId;
            m_downloadsSub = container.listen(movieEpisodeDownloadsProvider(m_titleId),
                                              [this](const EpisodeDownloadStates&) { rebuild(); });
        }
        // The listener ignores its argument, and the current states are read here for every cause
        // of a rebuild alike.
        downloads = container.read(movieEpisodeDownloadsProvider(m_titleId));
    } else {
        // Once the user may no longer use them the states stop being followed, and the empty map
        // leaves the cells without download text.
        m_downloadsSub.reset();
        m_downloadsTitleId.clear();
    }

    const QList<TvEpisodeGroup> groups = tvEpisodeGroups(shown, downloads);
    QVariantList next;
    for (const TvEpisodeGroup& group : groups) {
        QVariantList cells;
        for (const TvEpisodeCell& cell : group.cells)
            cells.append(cellMap(cell));
        next.append(QVariantMap{{QStringLiteral("heading"), group.heading}, {QStringLiteral("cells"), cells}});
    }
    setGroups(next, std::any_of(groups.begin(), groups.end(), [](const TvEpisodeGroup& g) { return !g.heading.isEmpty(); }));
    emit changed();
}

void TvMovieDetailState::setGroups(const QVariantList& groups, bool sessioned) {
    // A rebuild often yields the same groups, and skipping the signals then spares the page from
    // replacing its cells.
    if (groups == m_groups && sessioned == m_sessioned)
        return;
    // Sent while m_groups still holds the old list, so a listener can note what it needs before
    // the cells change.
    emit groupsAboutToChange();
    m_groups = groups;
    m_sessioned = sessioned;
    emit groupsChanged();
}

// ---------------------------------------------------------------- values

QString TvMovieDetailState::status() const {
    // Data wins over an error: when the screen holds both, the page keeps showing the title.
    if (m_screen && m_screen->viewData())
        return QStringLiteral("data");
    return m_screen && m_screen->error() ? QStringLiteral("error") : QStringLiteral("loading");
}

QString TvMovieDetailState::errorTitle() const {
    if (!m_screen || !m_screen->error())
        return {};
    const TvDetailFailure failure = failureOf(m_screen->error());
    // The network is asked first, so a failure that is marked as both would read as a missing
    // connection.
    if (failure.network)
        return QStringLiteral("Không có kết nối mạng");
    if (failure.notFound)
        return QStringLiteral("Không tìm thấy phim");
    return QStringLiteral("Không tải được dữ liệu");
}

QString TvMovieDetailState::errorMessage() const {
    return m_screen && m_screen->error() ? failureOf(m_screen->error()).message : QString();
}

bool TvMovieDetailState::errorNetwork() const {
    return m_screen && m_screen->error() && failureOf(m_screen->error()).network;
}

bool TvMovieDetailState::showsRetry() const {
    if (!m_screen || !m_screen->error())
        return false;
    const TvDetailFailure failure = failureOf(m_screen->error());
    // Only a 404 without a network failure hides the button, as asking again would not bring the
    // title back; a status of 500 still offers it.
    return failure.network || !failure.notFound;
}

QString TvMovieDetailState::titleId() const {
    return m_titleId;
}

// Points into the screen's own data and is null without it. Fetch it anew in each call and do not
// store it, since the screen may replace what it points to.
const MovieDetailViewData* TvMovieDetailState::data() const {
    return m_screen && m_screen->viewData() ? &*m_screen->viewData() : nullptr;
}

QString TvMovieDetailState::title() const {
    const MovieDetailViewData* v = data();
    return v ? v->detail.card.title : QString();
}

QString TvMovieDetailState::picture() const {
    const MovieDetailViewData* v = data();
    // A banner of nothing but spaces counts as missing, and the poster takes its place.
    return v ? v->detail.banner.trimmed().isEmpty() ? v->detail.card.poster : v->detail.banner : QString();
}

QVariantList TvMovieDetailState::tags() const {
    QVariantList list;
    const MovieDetailViewData* v = data();
    if (!v)
        return list;
    const std::optional<QString> quality = qualityTagLabel(v->detail);
    // The quality tag is recognised by its text, so it is marked only if tvDetailTags() spells it
    // exactly as qualityTagLabel() does.
    for (const QString& tag : tvDetailTags(v->detail))
        list.append(QVariantMap{{QStringLiteral("text"), tag}, {QStringLiteral("quality"), quality && *quality == tag}});
    return list;
}

QString TvMovieDetailState::description() const {
    const MovieDetailViewData* v = data();
    return v ? v->detail.description.trimmed() : QString();
}

bool TvMovieDetailState::hasWatchTarget() const {
    const MovieDetailViewData* v = data();
    return v ? v->watchTarget.has_value() : false;
}

bool TvMovieDetailState::canDownloadTarget() const {
    const MovieDetailViewData* v = data();
    return v && v->watchTarget && v->showDownloadFor(v->watchTarget->episode);
}

void TvMovieDetailState::downloadTarget() {
    // The check also covers the screen, its data and the target, all of which the next line uses
    // without asking.
    if (canDownloadTarget())
        m_screen->downloadEpisode(m_screen->viewData()->watchTarget->episode.id);
}

QString TvMovieDetailState::watchLabel() const {
    const MovieDetailViewData* v = data();
    return v ? v->watchTarget ? v->watchTarget->label() : QString() : QString();
}

bool TvMovieDetailState::showsLatest() const {
    const MovieDetailViewData* v = data();
    // The latest episode is offered only beside a watch target, not in its place.
    return v ? v->watchTarget.has_value() && v->latestTarget.has_value() : false;
}

QString TvMovieDetailState::latestLabel() const {
    const MovieDetailViewData* v = data();
    return v ? v->latestTarget ? v->latestTarget->label() : QString() : QString();
}

bool TvMovieDetailState::favorite() const {
    const MovieDetailViewData* v = data();
    return v ? v->favorite : false;
}

QString TvMovieDetailState::favoriteIcon() const {
    QString icon = KxIcons::heart();
    // Works on the text of the SVG: the outline heart becomes a filled one. If the icon's markup
    // no longer holds this exact attribute, the heart stays an outline.
    if (favorite())
        icon.replace(QStringLiteral("fill=\"none\""), QStringLiteral("fill=\"currentColor\""));
    return icon;
}

QString TvMovieDetailState::gateLine() const {
    // Needed before gate(), which answers login without a screen: a page still loading would
    // otherwise ask the user to sign in.
    if (!m_screen || !m_screen->viewData())
        return {};
    switch (gate()) {
    case PlayGate::login:
        return QStringLiteral("Đăng nhập để xem phim");
    case PlayGate::vip:
        return QStringLiteral("Cần VIP để xem và tải phim");
    case PlayGate::allowed:
        break;
    }
    return {};
}

QStringList TvMovieDetailState::rangeLabels() const {
    return m_screen ? m_screen->rangeLabels() : QStringList();
}

bool TvMovieDetailState::hasEpisodes() const {
    const MovieDetailViewData* v = data();
    // Counts all episodes of the title, not just those of the picked range.
    return v ? !v->detail.episodes.isEmpty() : false;
}

QVariantList TvMovieDetailState::images() const {
    QVariantList list;
    const MovieDetailViewData* v = data();
    if (!v)
        return list;
    const qsizetype count = v->images.size();
    // The position and the spoken text count from 1, so the first of five images is read out as
    // "Xem ảnh 1/5".
    for (qsizetype i = 0; i < count; ++i) {
        const DetailImage& image = v->images[i];
        list.append(QVariantMap{
            {QStringLiteral("url"), image.url},
            {QStringLiteral("badge"), badgeOf(image.kind)},
            {QStringLiteral("width"), thumbWidth(image.kind)},
            {QStringLiteral("position"), int(i + 1)},
            {QStringLiteral("spoken"), QStringLiteral("Xem ảnh %1/%2").arg(i + 1).arg(count)},
        });
    }
    return list;
}

QString TvMovieDetailState::imageCount() const {
    const MovieDetailViewData* v = data();
    return v ? QStringLiteral(" · %1 ảnh").arg(v->images.size()) : QString();
}

// ---------------------------------------------------------------- actions

PlayGate TvMovieDetailState::gate() const {
    if (!m_screen)
        return PlayGate::login;
    // Read without subscribing: the answer holds for the moment of the call, so each action asks
    // again.
    const std::optional<SignedIn> signedIn = m_screen->container().read(signedInProvider);
    if (!signedIn)
        return PlayGate::login;
    // A superadmin passes without VIP.
    if (!signedIn->vip.isVip && !signedIn->vip.isSuperadmin)
        return PlayGate::vip;
    return PlayGate::allowed;
}

void TvMovieDetailState::selectRange(int index) {
    // Compared with the range actually shown, so choosing the default range again does not turn it
    // into a pick.
    if (!m_screen || !m_screen->viewData() || index == m_rangeIndex)
        return;
    m_pickedRange = index;
    rebuild();
}

void TvMovieDetailState::toLogin() {
    if (!m_screen)
        return;
    // Encoded because the route becomes a query value: a "/" turns into "%2F", and a "?" or "&"
    // inside cannot end the value early. The encoded bytes are plain ASCII, so Latin-1 loses
    // nothing.
    const QString from = QString::fromLatin1(QUrl::toPercentEncoding(Routes::movie(m_screen->alias())));
    m_screen->effects().push(QStringLiteral("/dang-nhap?from=") + from);
}

// The one way to the player for all three play actions. Without a screen gate() answers login and
// toLogin() returns at once, so the other two cases can count on a screen.
void TvMovieDetailState::play(const Episode& episode) {
    switch (gate()) {
    case PlayGate::login:
        toLogin();
        return;
    case PlayGate::vip: {
        ProviderContainer& container = m_screen->container();
        m_vipPayments = container.read(movieFeaturesProvider).payments;
        // While the price is loading or has failed the label is made without one. It is fixed as
        // the dialog opens, so a price that arrives later does not show until the next opening.
        m_vipBuyLabel = vipButtonLabel(container.read(movieVipPriceProvider).valueOr(std::nullopt));
        // Set after the dialog's contents, so that the one signal below announces all three values
        // together.
        m_vipOpen = true;
        emit vipDialogChanged();
        return;
    }
    case PlayGate::allowed:
        m_screen->effects().push(Routes::watchEpisode(m_screen->alias(), episode.id));
        return;
    }
}

void TvMovieDetailState::playTarget() {
    if (m_screen && m_screen->viewData() && m_screen->viewData()->watchTarget)
        play(m_screen->viewData()->watchTarget->episode);
}

void TvMovieDetailState::playLatest() {
    if (m_screen && m_screen->viewData() && m_screen->viewData()->latestTarget)
        play(m_screen->viewData()->latestTarget->episode);
}

void TvMovieDetailState::playEpisode(const QString& episodeId) {
    if (!m_screen || !m_screen->viewData())
        return;
    // Searches the whole title, so an episode outside the picked range plays too; an unknown id
    // does nothing.
    for (const Episode& episode : m_screen->viewData()->detail.episodes) {
        if (episode.id == episodeId) {
            play(episode);
            return;
        }
    }
}

void TvMovieDetailState::closeVipDialog() {
    if (!m_vipOpen)
        return;
    m_vipOpen = false;
    emit vipDialogChanged();
}

void TvMovieDetailState::buyVip() {
    // Closed first, so the dialog is not still open when the user comes back from the purchase
    // page.
    closeVipDialog();
    if (m_screen)
        m_screen->effects().push(QStringLiteral("/mua-vip?from=movie"));
}

void TvMovieDetailState::openImage(int index) {
    if (!m_screen)
        return;
    const QString location = Routes::movieGallery(m_screen->alias(), index);
    const auto& pushForResult = m_screen->effects().pushForResult;
    // A host without this function gets a plain push, and then galleryClosedAt is not sent.
    if (!pushForResult) {
        m_screen->effects().push(location);
        return;
    }
    // The viewer leaves with the image it showed last: Back lands on that thumbnail.
    spawn(pushForResult(location),
          [self = QPointer(this)](const std::optional<QVariant>& shown) {
              // The page may be gone by the time the viewer closes, and the viewer may leave
              // without a result or with one that is no number; focus is then left alone.
              if (self && shown && shown->canConvert<int>())
                  emit self->galleryClosedAt(shown->toInt());
          },
          [](std::exception_ptr) {});
}

void TvMovieDetailState::retry() {
    if (m_screen)
        m_screen->retry();
}

void TvMovieDetailState::showSnack(const QString& text, int durationMs) {
    if (SnackBarMessenger* snack = m_viewItem ? SnackBarMessenger::of(m_viewItem) : nullptr) {
        // The new message replaces the one on show. Without a view, or a messenger for it, the
        // text is dropped.
        snack->hideCurrent();
        snack->show(text, durationMs);
    }
}

void TvMovieDetailState::toggleFavorite() {
    spawnDetached(toggleFavoriteAsync());
}

QCoro::Task<> TvMovieDetailState::toggleFavoriteAsync() {
    if (!m_screen || !m_screen->viewData())
        co_return;
    // Only signing in is required here: a user without VIP may still keep favourites.
    if (gate() == PlayGate::login) {
        toLogin();
        co_return;
    }
    // Copied before the wait, because afterwards m_alive can no longer be read if this object was
    // destroyed.
    std::shared_ptr<bool> alive = m_alive;
    ProviderContainer& container = m_screen->container();
    bool failed = false;
    bool nowFavorite = false;
    try {
        QCoro::Task<bool> request = container.notifier(movieFavoriteProvider(m_titleId)).toggle();
        nowFavorite = co_await std::move(request);
    } catch (...) {
        // Caught here so that the failure ends as a message instead of leaving the detached task.
        // The notifier puts the mark back itself.
        failed = true;
    }
    // Must come before anything that uses a member, showSnack() included.
    if (!*alive)
        co_return;
    if (failed) {
        showSnack(QStringLiteral("Không cập nhật được yêu thích. Thử lại sau."), 4000);
        co_return;
    }
    // The favourites list loads afresh next time it is shown.
    container.invalidate(favoritesControllerProvider);
    showSnack(nowFavorite ? QStringLiteral("Đã thêm vào yêu thích") : QStringLiteral("Đã bỏ yêu thích"), 3000);
}

}  // namespace kx
