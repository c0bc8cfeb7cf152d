/*
 * Drives one free episode's page on TV, from loading the title to playing the stream. Providers
 * push the title and the episode into the state, and each push runs rebuild(), which fixes the
 * current key, follows that episode and schedules the picked stream for opening. The getters
 * derive what they show from layout(), computed anew on each call, so the members hold choices and
 * raw async values rather than screen text. User actions change the key or the server, clear the
 * opened marker and rebuild. Slug and tap have to be set before open(), which takes effect once.
 * Engine events come back through onEvent().
 */
#include "features/free_hd/tv_free_hd_watch_state.h"

#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "services/free_hd/free_hd_providers.h"
#include "features/free_hd/free_hd_rules.h"
#include "services/metered_warning/metered_warning_prompt.h"
#include "services/metered_warning/metered_warning_rules.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/fill_host.h"
#include "ui/nav/routes.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <stdexcept>

namespace kx {

namespace {

// Starts with a line break because frameText() appends it to another sentence, and does so when
// the episode has at least two servers.
const QString tvWatchOtherServer = QStringLiteral("\nNhấn ▲ để thử máy chủ khác.");
const QString tvWatchOpenFailed = QStringLiteral("Không mở được trình phát. Hãy thử tải lại player.");
const QString tvWatchMeteredStop = QStringLiteral("Đã dừng vì TV đang dùng mạng tính phí.");
const QString tvWatchEngineError = QStringLiteral("Không phát được nguồn này. Hãy thử máy chủ khác.");

// How the page reads an async value: a first load shows loading, a reload what was
// there before; an error wins over data.
template <typename T>
bool tvWatchFirstLoad(const AsyncValue<T>& value) {
    return value.isLoading() && !value.isRefreshing();
}

// The block of 50 that holds the current episode (the last one without it), else the
// last block.
std::optional<TvEpRange> tvWatchAsideBlock(const TvFreeHdWatchLayout& l, const std::optional<QString>& currentKey) {
    // Works on list positions, not on the numbers in episode names. With a block of start 50 and
    // end 100, a current episode at index 60 selects that block.
    const QList<TvEpRange> blocks = tvEpisodeRanges(l.episodes);
    if (blocks.isEmpty())
        return std::nullopt;
    // Starting from the last index means a key that is absent, or not in this server's list, leads
    // to the last block.
    qsizetype position = l.episodes.size() - 1;
    for (qsizetype i = 0; currentKey && i < l.episodes.size(); ++i) {
        if (l.episodes.at(i).key == *currentKey) {
            position = i;
            break;
        }
    }
    for (const TvEpRange& block : blocks) {
        // The end is exclusive, so index 50 belongs to the block that starts at 50 and not to the
        // one that ends there.
        if (block.start <= position && position < block.end)
            return block;
    }
    return blocks.last();
}

}  // namespace

QList<FreeHdEpisode> tvFreeHdEpisodesOf(const FreeHdDetail& detail, const std::optional<QString>& server) {
    // A named server with an empty list does not end the search: it falls through to the loop
    // below, so the page still gets episodes when another server has them.
    if (server) {
        for (const FreeHdServer& s : detail.servers) {
            if (s.name == *server && !s.episodes.isEmpty())
                return s.episodes;
        }
    }
    for (const FreeHdServer& s : detail.servers) {
        if (!s.episodes.isEmpty())
            return s.episodes;
    }
    return detail.episodes;
}

TvFreeHdWatchState::TvFreeHdWatchState(QObject* parent) : ScreenViewState(parent) {}

TvFreeHdWatchState::~TvFreeHdWatchState() {
    // Disconnected first, so that an event sent while the engine stops cannot reach an object that
    // is being destroyed.
    QObject::disconnect(m_engineEvents);
    if (m_playing && m_engine) {
        // Stopping may finish after this object is gone. Both callbacks hold the engine by shared
        // pointer and touch no member, which keeps it alive until the stop has ended either way.
        const std::shared_ptr<PlayerEngine> engine = m_engine;
        spawn(
            engine->stop(std::nullopt), [engine] {},
            [engine](std::exception_ptr) {
                logThrottled(QStringLiteral("freeHd.tvWatch.stop"), QStringLiteral("Stopping the player failed"));
            });
    }
}

void TvFreeHdWatchState::setSlug(const QString& slug) {
    // Once open() has run, the title subscription is bound to the slug, so a later change is
    // ignored rather than leaving slug and data apart.
    if (m_container || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

QVariant TvFreeHdWatchState::tap() const {
    return m_queryKey ? QVariant(*m_queryKey) : QVariant();
}

void TvFreeHdWatchState::setTap(const QVariant& tap) {
    if (m_container)
        return;
    // An invalid or null value means that no episode was asked for; rebuild() then starts from the
    // last one in the list.
    m_queryKey = tap.isValid() && !tap.isNull() ? std::optional(tap.toString()) : std::nullopt;
    emit changed();
}

void TvFreeHdWatchState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Listens for the title and then reads its present value, so the first rebuild() works with what
// is already there and later changes arrive through the callback. A second call returns at once
// and adds no second subscription.
void TvFreeHdWatchState::open(ProviderContainer& container, Router* router) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_detailSub = container.listen(freeHdDetailProvider(m_slug), [this](const AsyncValue<FreeHdDetail>& value) {
        m_detail = value;
        rebuild();
    });
    m_detail = container.read(freeHdDetailProvider(m_slug));
    rebuild();
}

std::optional<FreeHdDetail> TvFreeHdWatchState::detail() const {
    // An error hides a value loaded earlier, in line with pageView(), which shows the error page
    // in that case.
    if (!m_detail || tvWatchFirstLoad(*m_detail) || m_detail->hasError() || !m_detail->hasValue())
        return std::nullopt;
    return m_detail->value();
}

std::optional<FreeHdEpisodeRef> TvFreeHdWatchState::reference() const {
    if (!m_currentKey)
        return std::nullopt;
    return FreeHdEpisodeRef{m_slug, *m_currentKey};
}

// The page's bookkeeping at each build: the current key is fixed at the first build with
// a detail, the episode followed, and a new stream marker opened after the frame.
void TvFreeHdWatchState::rebuild() {
    // The key is chosen once and kept through title reloads, so a newly added episode does not
    // move the viewer. With keys 1, 2 and 3 and no tap, the page starts at 3; a tap is taken as it
    // is, without looking it up in the list.
    if (const std::optional<FreeHdDetail> d = detail(); d && !m_currentKey) {
        if (m_queryKey) {
            m_currentKey = m_queryKey;
        } else {
            const QList<FreeHdEpisode> episodes = tvFreeHdEpisodesOf(*d, m_chosenServer);
            if (!episodes.isEmpty())
                m_currentKey = episodes.last().key;
        }
    }
    // Has to run before layout(): it drops the play value of the former episode, which layout()
    // would otherwise combine with the new key.
    follow();
    const TvFreeHdWatchLayout l = layout();
    // Kept for onEvent(), which moves on when the stream ends. It is empty while the episode has
    // no play value, so an end reported then selects nothing.
    m_nextKey = l.play ? l.play->next : std::nullopt;
    if (pageView() == QLatin1String("page") && l.play && l.pickedStream()) {
        // Episode key and stream address together identify one opening. Key 12 with address U
        // gives 12|U, and further rebuilds with the same pair open nothing. select(), setServer()
        // and reload() clear the marker so that even the same pair opens again.
        const QString marker = l.play->tap.key + QLatin1Char('|') + l.picked->url;
        if (marker != m_openedMarker) {
            // Stored before scheduling, because the scheduled step compares its own marker with
            // this one.
            m_openedMarker = marker;
            scheduleOpen(marker, *l.play, *l.picked);
        }
    }
    emit changed();
}

void TvFreeHdWatchState::follow() {
    const std::optional<FreeHdEpisodeRef> ref = reference();
    // rebuild() calls this each time, also from the episode's own callback, so an unchanged
    // reference must leave the subscription alone.
    if (ref == m_followedRef)
        return;
    m_followedRef = ref;
    m_play.reset();
    // Drops the former subscription before a new one is made, so an episode that was left behind
    // can no longer write into m_play.
    m_playSub = ProviderSubscription();
    if (!ref || !m_container)
        return;
    m_playSub = m_container->listen(freeHdEpisodeProvider(*ref), [this](const AsyncValue<FreeHdPlay>& value) {
        m_play = value;
        rebuild();
    });
    m_play = m_container->read(freeHdEpisodeProvider(*ref));
}

void TvFreeHdWatchState::scheduleOpen(const QString& marker, const FreeHdPlay& play, const FreeHdSource& source) {
    // A later build may have replaced the marker by then: only the latest one opens.
    auto run = [this, marker, play, source] {
        if (m_openedMarker == marker)
            spawnDetached(openSource(play, source));
    };
    const QQuickItem* shown = ScreenViewState::view();
    // An item without a window gets no frame to wait for, so the opening is queued on the event
    // loop instead. Both ways pass this object as context and run after rebuild() has returned.
    if (shown && shown->window())
        tvAfterNextFrame(shown, this, std::move(run));
    else
        QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
}

// Merges the episode's async value, the server choice and the title into one snapshot. The steps
// depend on each other: the play gives the sources, these give the server in use, and that server
// decides both the picked source and the episode list.
TvFreeHdWatchLayout TvFreeHdWatchState::layout() const {
    TvFreeHdWatchLayout l;
    if (m_play) {
        if (tvWatchFirstLoad(*m_play))
            l.loading = true;
        else if (m_play->hasError())
            l.error = m_play->errorPtr();
        else if (m_play->hasValue())
            l.play = m_play->value();
    } else if (m_currentKey) {
        // A key without any async value yet counts as loading, so the frame does not invite the
        // viewer to press OK too early.
        l.loading = true;
    }
    const QList<FreeHdSource> sources = l.play ? l.play->sources : QList<FreeHdSource>();
    l.servers = sourceServers(sources);
    // The viewer's choice holds only while this episode offers that server. If B was chosen and
    // the next episode has just A and C, the default is used, but m_chosenServer stays B and
    // applies again where B exists.
    l.serverInUse = m_chosenServer && l.servers.contains(*m_chosenServer) ? m_chosenServer : tvDefaultServer(sources);
    l.picked = tvPickSource(sources, l.serverInUse);
    if (const std::optional<FreeHdDetail> d = detail())
        l.episodes = tvFreeHdEpisodesOf(*d, l.serverInUse);
    if (!l.episodes.isEmpty())
        l.latestKey = l.episodes.last().key;
    if (l.play) {
        l.prevKey = l.play->prev;
        l.nextKey = l.play->next;
    }
    return l;
}

QString TvFreeHdWatchState::pageView() const {
    if (!m_detail || tvWatchFirstLoad(*m_detail))
        return QStringLiteral("skeleton");
    if (m_detail->hasError())
        return QStringLiteral("error");
    // Reached with a loaded title, so a missing key here means there was no tap and no episode to
    // start from.
    if (!m_currentKey)
        return QStringLiteral("noKey");
    return QStringLiteral("page");
}

TvErrorTexts TvFreeHdWatchState::errorTexts() const {
    return tvErrorState(m_detail && m_detail->hasError() ? m_detail->errorPtr() : std::exception_ptr());
}

QString TvFreeHdWatchState::titleText() const {
    const std::optional<FreeHdDetail> d = detail();
    if (!d)
        return {};
    const TvFreeHdWatchLayout l = layout();
    // Until the episode's play value is there, the title stands alone without an episode label.
    if (!l.play)
        return d->card.name;
    return d->card.name + QStringLiteral(" · ") + tvEpisodeLabel(l.play->tap.name);
}

QString TvFreeHdWatchState::sourceLine() const {
    const TvFreeHdWatchLayout l = layout();
    // The server's own name says where it plays from; the catalogue's id means nothing here.
    return l.serverInUse ? QStringLiteral("Phát từ ") + l.serverInUse->trimmed() + QStringLiteral(" · Full HD") : QString();
}

QString TvFreeHdWatchState::poster() const {
    const std::optional<FreeHdDetail> d = detail();
    return d ? d->card.poster.value_or(d->card.thumb.value_or(QString())) : QString();
}

// The order of the tests is the priority of the texts. An embed source or a missing source comes
// before a stored message, because trying again would not give this server a stream. The load
// error comes after them and replaces any message.
QString TvFreeHdWatchState::frameText() const {
    const TvFreeHdWatchLayout l = layout();
    const QString other = l.several() ? tvWatchOtherServer : QString();
    if (l.picked && l.picked->kind == FreeHdSourceKind::embed)
        return QStringLiteral("Nguồn này chỉ xem được trên điện thoại/máy tính.") + other;
    if (l.play && !l.picked)
        return QStringLiteral("Chưa có nguồn phát cho tập này.") + other;
    if (!l.error && m_message)
        return *m_message + QStringLiteral("\nNhấn OK để thử lại.");
    if (l.error)
        return QStringLiteral("Không tải được nguồn phát. Nhấn OK để thử lại.");
    if (l.loading)
        return QStringLiteral("ĐANG TẢI NGUỒN PHÁT");
    if (m_playing)
        return QStringLiteral("ĐANG PHÁT · NHẤN BACK ĐỂ QUAY LẠI");
    return QStringLiteral("NHẤN OK ĐỂ PHÁT");
}

bool TvFreeHdWatchState::frameFixed() const {
    const TvFreeHdWatchLayout l = layout();
    const bool embed = l.picked && l.picked->kind == FreeHdSourceKind::embed;
    // Must stay the exact opposite of the sentence cases in frameText(): true just when that
    // method reaches the loading, playing or press-OK text.
    return !embed && !(l.play && !l.picked) && !m_message && !l.error;
}

bool TvFreeHdWatchState::frameFocusable() const {
    const TvFreeHdWatchLayout l = layout();
    // Matches the cases in which activateFrame() does something. While loading, or with an embed
    // source and no message, OK has no action and the frame takes no focus.
    return l.error || (l.play && l.pickedStream()) || m_message;
}

void TvFreeHdWatchState::activateFrame() {
    const TvFreeHdWatchLayout l = layout();
    if (l.error)
        reload();
    else if (l.play && l.pickedStream())
        spawnDetached(openSource(*l.play, *l.picked));
    else if (m_message)
        reload();
}

bool TvFreeHdWatchState::frameKey(int key, bool repeat) {
    const TvFreeHdWatchLayout l = layout();
    switch (key) {
    case Qt::Key_Left:
        if (!l.prevKey)
            return false;
        // The repeat test comes after the existence test, so holding the key moves one episode
        // rather than one for each repeat, while the repeats still count as used.
        if (!repeat)
            select(*l.prevKey);
        return true;
    case Qt::Key_Right:
        if (!l.nextKey)
            return false;
        if (!repeat)
            select(*l.nextKey);
        return true;
    case Qt::Key_Up:
        if (!l.several())
            return false;
        if (!repeat)
            nextServer();
        return true;
    default:
        return false;
    }
}

QString TvFreeHdWatchState::prevLabel() const {
    const TvFreeHdWatchLayout l = layout();
    if (!l.prevKey)
        return QStringLiteral("◀ Tập trước");
    for (const FreeHdEpisode& episode : l.episodes) {
        if (episode.key == *l.prevKey)
            return QStringLiteral("◀ ") + tvEpisodeLabel(episode.name);
    }
    // The previous episode may be missing from the list of the server in use; its key then serves
    // as the label.
    return QStringLiteral("◀ ") + *l.prevKey;
}

bool TvFreeHdWatchState::nextAutofocus() const {
    const TvFreeHdWatchLayout l = layout();
    // True at the start of the series, where the button for the previous episode is disabled.
    return l.nextKey && !l.prevKey;
}

QString TvFreeHdWatchState::serverLabel() const {
    const TvFreeHdWatchLayout l = layout();
    return l.serverInUse ? QStringLiteral("Máy chủ: ") + *l.serverInUse : QStringLiteral("Máy chủ");
}

bool TvFreeHdWatchState::reloadEnabled() const {
    const TvFreeHdWatchLayout l = layout();
    return l.play || l.loading || l.error;
}

QString TvFreeHdWatchState::hint() const {
    const TvFreeHdWatchLayout l = layout();
    // Elsewhere the arrows move the focus: the keys act on the player frame only.
    QString text = QStringLiteral("Trên khung phát, nhấn ◀ để về tập trước, ▶ để sang tập sau");
    // latestKey is set only for a non-empty list, which makes last() valid here.
    if (l.latestKey)
        text += QStringLiteral(" (") + tvEpisodeLabel(l.episodes.last().name).toLower() + QStringLiteral(" là mới nhất)");
    return text + QStringLiteral(" · ▲ đổi máy chủ");
}

std::optional<QString> TvFreeHdWatchState::app4kAlias() const {
    const TvFreeHdWatchLayout l = layout();
    // The episode's own 4K link wins over the title's, and the title's also serves while the
    // episode is still loading.
    if (l.play && l.play->app4k)
        return l.play->app4k->alias;
    const std::optional<FreeHdDetail> d = detail();
    if (d && d->app4k)
        return d->app4k->alias;
    return std::nullopt;
}

QString TvFreeHdWatchState::asideLabel() const {
    const std::optional<TvEpRange> block = tvWatchAsideBlock(layout(), m_currentKey);
    return block ? block->label : QString();
}

QVariantList TvFreeHdWatchState::asideRows() const {
    const TvFreeHdWatchLayout l = layout();
    const std::optional<TvEpRange> block = tvWatchAsideBlock(l, m_currentKey);
    if (!block)
        return {};
    const TvEpRange shown = *block;
    QVariantList rows;
    // Walks backwards for newest first and cuts the end to the list size. For a block from 100 to
    // 150 in a list of 120 episodes, the rows run from index 119 down to 100.
    for (int i = std::min<int>(shown.end, int(l.episodes.size())) - 1; i >= shown.start; --i) {
        const FreeHdEpisode& episode = l.episodes.at(i);
        const bool current = m_currentKey && episode.key == *m_currentKey;
        const bool previous = l.prevKey && episode.key == *l.prevKey;
        rows.push_back(QVariantMap{{QStringLiteral("key"), episode.key},
                                   {QStringLiteral("label"), tvEpisodeLabel(episode.name)},
                                   {QStringLiteral("note"), current    ? QStringLiteral("đang phát")
                                                            : previous ? QStringLiteral("tập trước")
                                                                       : QString()},
                                   {QStringLiteral("current"), current}});
    }
    return rows;
}

void TvFreeHdWatchState::select(const QString& key) {
    // Choosing the current episode again does nothing, so it neither restarts the stream nor
    // clears a message.
    if (m_currentKey == key)
        return;
    m_currentKey = key;
    // Marker and message belong to the episode being left. Clearing both before rebuild() lets the
    // new stream open and keeps an old error off its frame.
    m_openedMarker.reset();
    m_message.reset();
    rebuild();
}

void TvFreeHdWatchState::previous() {
    if (const std::optional<QString> key = layout().prevKey)
        select(*key);
}

void TvFreeHdWatchState::next() {
    if (const std::optional<QString> key = layout().nextKey)
        select(*key);
}

void TvFreeHdWatchState::nextServer() {
    const TvFreeHdWatchLayout l = layout();
    if (!l.several())
        return;
    // Goes round the list: with three servers and the third in use, (2 + 1) % 3 gives the first.
    // With no server in use, -1 + 1 also gives the first.
    const qsizetype at = l.serverInUse ? l.servers.indexOf(*l.serverInUse) : -1;
    setServer(l.servers.at((at + 1) % l.servers.size()));
}

void TvFreeHdWatchState::setServer(const QString& name) {
    // The episode stays the same, and the choice is kept when the viewer later moves to another
    // one.
    m_chosenServer = name;
    m_openedMarker.reset();
    m_message.reset();
    rebuild();
}

void TvFreeHdWatchState::reload() {
    if (!m_container)
        return;
    // Asks for the episode again and leaves the title, the current key and the chosen server as
    // they are. Clearing the marker below lets an unchanged address open once more.
    m_container->invalidate(freeHdEpisodeProvider(FreeHdEpisodeRef{m_slug, m_currentKey.value_or(QString())}));
    m_openedMarker.reset();
    m_message.reset();
    rebuild();
}

void TvFreeHdWatchState::retry() {
    // Asks for the title again; the result arrives through the listener made in open(), which
    // rebuilds the page.
    if (m_container)
        m_container->invalidate(freeHdDetailProvider(m_slug));
}

void TvFreeHdWatchState::open4k() {
    // The router is held by a guarded pointer and may be gone by now, in which case nothing
    // happens.
    if (const std::optional<QString> alias = app4kAlias(); alias && m_router)
        m_router->push(Routes::movie(*alias));
}

// Takes its arguments by value because the coroutine outlives the caller's layout. The page can be
// destroyed during each wait, so the guarded pointer is tested after it and before a member is
// touched.
QCoro::Task<> TvFreeHdWatchState::openSource(FreeHdPlay play, FreeHdSource source) {
    QPointer<TvFreeHdWatchState> self(this);
    QCoro::Task<bool> asking = meteredOk(play);
    const bool ok = co_await std::move(asking);
    if (!self || !ok)
        co_return;
    bool failed = false;
    try {
        const std::shared_ptr<PlayerEngine> engine = ensureEngine();
        // Throwing sends a missing engine down the same path as a failed opening, so the viewer
        // gets one message for both.
        if (!engine)
            throw std::runtime_error("no native engine");
        // Must come before engine->open(), because the picture needs its view when the file
        // starts.
        placeVideo();
        PlaybackRequest request;
        request.movieId = m_slug;  // the bare slug, unlike the phone and desktop request
        request.episodeId = play.tap.key;
        request.sourceId = source.server;
        request.kind = SourceKind::hls;
        request.url = source.url;
        request.title = detail() ? detail()->card.name : QString();
        request.episodeTitle = tvEpisodeLabel(play.tap.name);
        co_await engine->open(std::move(request));
    } catch (...) {
        // Only a local flag is set here, since the page may have gone during the wait; members are
        // written after the check that follows.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        logThrottled(QStringLiteral("freeHd.tvWatch.open"), QStringLiteral("Opening the native player failed"));
        m_message = tvWatchOpenFailed;
    } else {
        // From here on the destructor stops the engine, until an error or a close event clears the
        // flag.
        m_playing = true;
        m_message.reset();
    }
    rebuild();
}

QCoro::Task<bool> TvFreeHdWatchState::meteredOk(FreeHdPlay play) {
    QPointer<TvFreeHdWatchState> self(this);
    ProviderContainer* container = m_container;
    QCoro::Task<std::optional<NetworkInfo>> needed = meteredWarningNeeded(*container);
    const std::optional<NetworkInfo> network = co_await std::move(needed);
    // No network info means that no question is needed. The page may be gone already, but
    // openSource() checks that itself before it goes on.
    if (!network)
        co_return true;
    if (!self)
        co_return false;
    TvMeteredPromptInput input;
    input.episodeLabel = tvEpisodeLabel(play.tap.name);
    input.allowDownload = false;
    input.heaviestLabel = QStringLiteral("Full HD");
    QCoro::Task<std::optional<MeteredDecision>> asking = showTvMeteredWarning(ScreenViewState::view(), *container, std::move(input));
    const std::optional<MeteredDecision> decision = co_await std::move(asking);
    if (!self)
        co_return false;
    // Recorded before the answer is judged, so refusals and a prompt closed without an answer are
    // passed on too.
    recordMeteredDecision(*container, decision);
    // No lighter variant exists here: "lighter" simply plays.
    if (decision && (decision->choice == MeteredChoice::watch || decision->choice == MeteredChoice::lighter))
        co_return true;
    if (self) {
        // Closing the prompt counts as a refusal. The marker stays set, so this rebuild() shows
        // the message without asking again; OK on the frame does.
        m_message = tvWatchMeteredStop;
        rebuild();
    }
    co_return false;
}

std::shared_ptr<PlayerEngine> TvFreeHdWatchState::ensureEngine() {
    // Reusing the engine also keeps the event connection single; a second one would handle each
    // event twice. A null engine is not remembered, so the next opening asks the provider again.
    if (m_engine)
        return m_engine;
    // Read once; the listen keeps the provider's entry, and so the engine, until the
    // page goes.
    m_engineHold = m_container->listen(freeHdNativeEngineProvider, [](const std::shared_ptr<PlayerEngine>&) {});
    m_engine = m_container->read(freeHdNativeEngineProvider);
    if (m_engine)
        m_engineEvents = QObject::connect(m_engine.get(), &PlayerEngine::events, this,
                                          [this](const PlayerEvent& event) { onEvent(event); });
    return m_engine;
}

void TvFreeHdWatchState::placeVideo() {
    auto* desktop = dynamic_cast<DesktopPlayerEngine*>(m_engine.get());
    QQuickItem* page = ScreenViewState::view();
    QQuickItem* host = page ? page->findChild<QQuickItem*>(QStringLiteral("tv-freehd-video")) : nullptr;
    // Runs at every opening but builds the picture once. It also returns for an engine of another
    // type or a page without the host item, and the opening then goes on without a picture here.
    if (!desktop || !host || m_video)
        return;
    QQuickItem* video = desktop->buildVideo();
    if (!video)
        return;
    m_video = video;
    fillHostWith(host, video);
    emit changed();
}

void TvFreeHdWatchState::onEvent(const PlayerEvent& event) {
    if (const auto* error = std::get_if<PlayerError>(&event)) {
        m_playing = false;
        // The engine's own words are shown when it gives some, else the general sentence that
        // suggests another server.
        m_message = error->message.isEmpty() ? tvWatchEngineError : error->message;
        rebuild();
    } else if (std::holds_alternative<PlayerClosed>(event)) {
        m_playing = false;
        rebuild();
    } else if (const auto* state = std::get_if<PlayerStateChanged>(&event)) {
        // Moving on goes through select(), so the next episode loads and opens by the same path as
        // one chosen by hand. Without a next key the page stays where it is.
        if (state->state == PlayerState::ended && m_nextKey)
            select(*m_nextKey);
    }
}

}  // namespace kx
