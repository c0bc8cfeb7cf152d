#include "features/free_hd/free_hd_watch_state.h"

#include "core/links/safe_links.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/player/player_engine.h"
#include "core/player/player_event.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "services/free_hd/free_hd_providers.h"
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "features/free_hd/free_hd_embed_settings.h"
#include "services/free_hd/free_hd_enabled.h"
#include "features/free_hd/free_hd_resume_memory.h"
#include "features/free_hd/free_hd_rules.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/route_location.h"
#include "platform/router/router.h"

#include <QQuickItem>
#include <QUrl>

#include <algorithm>

namespace kx {

namespace {

const QString watchNoSourceText = QStringLiteral("Không phát được tập này. Thử máy chủ khác hoặc tải lại.");
// A build that names no embed host shows no embed: an episode with nothing else says so.
const QString watchNoEmbedServiceText = QStringLiteral("Tập này chỉ có nguồn nhúng, bản app này chưa xem được.");

}  // namespace

QString freeHdFrameErrorText(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        if (apiError.code() == QStringLiteral("EPISODE_NOT_FOUND"))
            return QStringLiteral("Tập này chưa xem được. Chọn tập khác.");
        return apiError.message();
    } catch (...) {
    }
    return QStringLiteral("Có lỗi xảy ra, thử lại sau.");
}

FreeHdWatchScreenState::FreeHdWatchScreenState(ProviderContainer& container, Router* router, QString slug)
    : m_container(container), m_router(router), m_slug(std::move(slug)) {}

FreeHdWatchScreenState::~FreeHdWatchScreenState() {
    // Handled events end here; the engine itself stays with its provider.
    *m_alive = false;
}

void FreeHdWatchScreenState::open(const RouteQuery& query) {
    if (m_queryRead)
        return;
    m_queryRead = true;
    m_episodeKey = query.value(QStringLiteral("tap"));
    m_serverName = query.value(QStringLiteral("may-chu"));
    m_enabledSub = m_container.listen(
        freeHdEnabledProvider,
        [this](const bool& enabled) {
            m_enabled = enabled;
            changed();
        },
        true);
    m_detailSub = m_container.listen(
        freeHdDetailProvider(m_slug),
        [this](const AsyncValue<FreeHdDetail>& value) {
            m_detail = value;
            followEpisode();
            changed();
        },
        true);
    followEpisode();
}

void FreeHdWatchScreenState::changed() {
    if (m_onChanged)
        m_onChanged();
}

void FreeHdWatchScreenState::followEpisode() {
    const std::optional<FreeHdEpisodeRef> ref = reference();
    if (ref == m_followedRef)
        return;
    m_followedRef = ref;
    m_play.reset();
    m_playSub.reset();
    if (!ref)
        return;
    m_playSub = m_container.listen(
        freeHdEpisodeProvider(*ref),
        [this](const AsyncValue<FreeHdPlay>& value) {
            m_play = value;
            changed();
        },
        true);
}

std::optional<FreeHdDetail> FreeHdWatchScreenState::detail() const {
    if (m_detail && m_detail->hasValue())
        return m_detail->value();
    return std::nullopt;
}

bool FreeHdWatchScreenState::detailFailed() const {
    return m_detail && m_detail->showsError();
}

std::exception_ptr FreeHdWatchScreenState::detailError() const {
    return detailFailed() ? m_detail->errorPtr() : std::exception_ptr();
}

std::optional<QString> FreeHdWatchScreenState::keyInUse() const {
    if (m_episodeKey)
        return m_episodeKey;
    const std::optional<FreeHdDetail> d = detail();
    if (!d || d->episodes.isEmpty())
        return std::nullopt;
    return d->episodes.last().key;
}

std::optional<FreeHdEpisodeRef> FreeHdWatchScreenState::reference() const {
    const std::optional<QString> key = keyInUse();
    if (!key)
        return std::nullopt;
    return FreeHdEpisodeRef{m_slug, *key};
}

std::optional<FreeHdPlay> FreeHdWatchScreenState::play() const {
    if (m_play && m_play->hasValue())
        return m_play->value();
    return std::nullopt;
}

QList<FreeHdSource> FreeHdWatchScreenState::sourcesOf(const std::optional<FreeHdPlay>& play) const {
    QList<FreeHdSource> kept;
    if (!play)
        return kept;
    const FreeHdEmbedSettings settings = m_container.read(freeHdEmbedSettingsProvider);
    for (const FreeHdSource& source : play->sources) {
        if (source.kind == FreeHdSourceKind::m3u8 || isAllowedEmbedUrl(source.url, settings))
            kept.push_back(source);
    }
    return kept;
}

bool FreeHdWatchScreenState::embedsOffInThisBuild() const {
    const std::optional<FreeHdPlay> p = play();
    if (!p || !m_container.read(freeHdEmbedSettingsProvider).allowedHosts.isEmpty())
        return false;
    return std::any_of(p->sources.begin(), p->sources.end(),
                       [](const FreeHdSource& source) { return source.kind == FreeHdSourceKind::embed; });
}

int FreeHdWatchScreenState::currentIndexOf(const QList<FreeHdSource>& sources) const {
    if (m_chosenIndex && *m_chosenIndex >= 0 && *m_chosenIndex < sources.size())
        return *m_chosenIndex;
    return pickSourceIndex(sources, m_serverName);
}

QList<FreeHdSource> FreeHdWatchScreenState::sources() const {
    return sourcesOf(play());
}

int FreeHdWatchScreenState::currentIndex() const {
    const QList<FreeHdSource> list = sources();
    return list.isEmpty() ? -1 : currentIndexOf(list);
}

std::optional<FreeHdSource> FreeHdWatchScreenState::currentSource() const {
    const QList<FreeHdSource> list = sources();
    if (list.isEmpty())
        return std::nullopt;
    return list.at(currentIndexOf(list));
}

std::optional<QString> FreeHdWatchScreenState::serverShown() const {
    if (const std::optional<FreeHdSource> source = currentSource())
        return source->server;
    return m_serverName;
}

bool FreeHdWatchScreenState::isDesktopPlatform() const {
    return m_container.read(deviceKindProvider) == DeviceKind::desktop;
}

FreeHdWatchFrame FreeHdWatchScreenState::frame(bool desktopLayout) const {
    FreeHdWatchFrame frame;
    const std::optional<FreeHdEpisodeRef> ref = reference();
    if (!ref || !m_play || (m_play->isLoading() && !m_play->hasValue()))
        return frame;
    if (m_play->showsError() && !m_play->hasValue()) {
        frame.kind = FreeHdWatchFrame::Kind::message;
        frame.text = freeHdFrameErrorText(m_play->errorPtr());
        frame.actionLabel = QStringLiteral("Thử lại");
        return frame;
    }
    const std::optional<FreeHdSource> source = currentSource();
    if (!source) {
        frame.kind = FreeHdWatchFrame::Kind::message;
        frame.text = embedsOffInThisBuild() ? watchNoEmbedServiceText : watchNoSourceText;
        return frame;
    }
    if (source->kind == FreeHdSourceKind::embed && !isDesktopPlatform()) {
        frame.kind = FreeHdWatchFrame::Kind::webView;
        frame.url = source->url;
        return frame;
    }
    frame.kind = FreeHdWatchFrame::Kind::launchTile;
    if (source->kind == FreeHdSourceKind::embed) {
        frame.label = QStringLiteral("Mở trong trình duyệt");
        frame.title = frame.label.toUpper() + QStringLiteral(" · ") + source->server;
        return frame;
    }
    frame.title = (desktopLayout ? QStringLiteral("NHẤN ĐỂ PHÁT · FULL HD · ") : QStringLiteral("NHẤN ĐỂ PHÁT · ")) +
                  source->server;
    const std::optional<FreeHdPlay> p = play();
    frame.label = QStringLiteral("Phát ") + (p ? episodeLabel(p->tap) : QString());
    return frame;
}

FreeHdPlayerArgs FreeHdWatchScreenState::args(const std::optional<FreeHdPlay>& p, const QList<FreeHdSource>& list,
                                              int position) const {
    const std::optional<FreeHdDetail> d = detail();
    return {m_slug,
            p ? p->tap.key : QString(),
            d ? d->card.name : QString(),
            p ? episodeLabel(p->tap) : QString(),
            list,
            position};
}

QCoro::Task<> FreeHdWatchScreenState::tapTile() {
    const std::optional<FreeHdPlay> p = play();
    const QList<FreeHdSource> list = sources();
    if (!p || list.isEmpty())
        co_return;
    const int position = currentIndexOf(list);
    if (list.at(position).kind == FreeHdSourceKind::embed) {
        if (isDesktopPlatform())
            co_await openWebWatch(*p);
        co_return;
    }
    co_await playM3u8(*p, list, position);
}

QCoro::Task<> FreeHdWatchScreenState::playM3u8(FreeHdPlay play, QList<FreeHdSource> sources, int position) {
    try {
        if (isDesktopPlatform()) {
            QList<FreeHdSource> streams;
            int tapped = 0;
            for (int i = 0; i < sources.size(); ++i) {
                if (sources.at(i).kind != FreeHdSourceKind::m3u8)
                    continue;
                if (i == position)
                    tapped = streams.size();
                streams.push_back(sources.at(i));
            }
            const FreeHdDesktopPlayerLauncher launch = m_container.read(freeHdDesktopPlayerLauncherProvider);
            // The page falls back through the streams by itself; once it has left, the
            // watch page is as it was.
            co_await launch(m_context, args(play, streams, tapped));
            co_return;
        }
        // An unheld engine would be dropped with its provider entry: hold it while the
        // page lasts.
        if (!m_engineHold.active())
            m_engineHold = m_container.listen(freeHdNativeEngineProvider, [](const std::shared_ptr<PlayerEngine>&) {});
        const std::shared_ptr<PlayerEngine> engine = m_container.read(freeHdNativeEngineProvider);
        if (engine != m_engine) {
            QObject::disconnect(m_engineEvents);
            m_engine = engine;
            if (m_engine)
                m_engineEvents = QObject::connect(m_engine.get(), &PlayerEngine::events, &m_events,
                                                  [this](const PlayerEvent& event) { onNativeEvent(event); });
        }
        m_nativePlay = play;
        if (!m_engine)
            co_return;
        const std::shared_ptr<PlayerEngine> held = m_engine;
        const QList<FreeHdSource> tapped{sources.at(position)};
        const FreeHdPlayerArgs playing = args(play, tapped, 0);
        const qint64 resumeSec =
            m_container.read(freeHdResumeMemoryProvider)->resumeSecOf(playing.slug, playing.episodeKey);
        const PlaybackRequest request = freeHdPlaybackRequest(playing, 0, resumeSec);
        co_await held->open(request);
    } catch (...) {
        logThrottled(QStringLiteral("freeHd.watch.play"), QStringLiteral("Không mở được nguồn"));
    }
}

void FreeHdWatchScreenState::onNativeEvent(const PlayerEvent& event) {
    if (!m_nativePlay)
        return;
    // Where the viewer is, kept for the run so that playing the episode again goes on from there.
    if (const auto* position = std::get_if<PlayerPosition>(&event))
        m_container.read(freeHdResumeMemoryProvider)
            ->remember(m_slug, m_nativePlay->tap.key, position->positionSec, position->durationSec);
    if (!std::holds_alternative<PlayerError>(event))
        return;
    const QList<FreeHdSource> list = sourcesOf(m_nativePlay);
    if (list.isEmpty())
        return;
    const std::optional<FreeHdSource> next = advance(list, currentIndexOf(list));
    if (!m_engine)
        return;
    const std::shared_ptr<PlayerEngine> engine = m_engine;
    QCoro::Task<> task = !next ? engine->stop(watchNoSourceText)
                         : next->kind == FreeHdSourceKind::m3u8
                             ? engine->open(freeHdPlaybackRequest(
                                   args(m_nativePlay, {*next}, 0), 0,
                                   m_container.read(freeHdResumeMemoryProvider)->resumeSecOf(m_slug, m_nativePlay->tap.key)))
                             // The frame shows the embed now that the chosen position moved.
                             : engine->stop(std::nullopt);
    spawn(
        std::move(task), [engine] {},
        [engine](std::exception_ptr) {
            logThrottled(QStringLiteral("freeHd.watch.next"), QStringLiteral("Không mở được nguồn tiếp theo"));
        });
}

std::optional<FreeHdSource> FreeHdWatchScreenState::advance(const QList<FreeHdSource>& sources, int position) {
    const std::optional<int> next = nextSourceIndex(sources, position);
    if (!next) {
        snack(watchNoSourceText);
        return std::nullopt;
    }
    m_chosenIndex = *next;
    changed();
    snack(QStringLiteral("Nguồn này lỗi, đang thử nguồn khác…"));
    return sources.at(*next);
}

void FreeHdWatchScreenState::embedFailed() {
    const QList<FreeHdSource> list = sources();
    if (!list.isEmpty())
        advance(list, currentIndexOf(list));
}

void FreeHdWatchScreenState::snack(const QString& text) const {
    if (m_snack)
        m_snack(text);
}

QCoro::Task<> FreeHdWatchScreenState::openWebWatch(FreeHdPlay play) {
    const QString base = m_container.read(apiBaseResolverProvider)();
    const QString key = !play.tap.key.isEmpty() ? play.tap.key : m_episodeKey.value_or(QString());
    if (key.isEmpty())
        co_return;
    const QString host = QUrl(base).host();
    const QStringList hosts = host.isEmpty() ? QStringList() : QStringList{host};
    const QString address = freeHdWebWatchUrl(base, m_slug, key);
    const std::weak_ptr<bool> alive = m_alive;
    const UrlLauncher opener = m_container.read(freeHdUrlLauncherProvider);
    const bool opened = co_await safeLaunchHttps(address, hosts, opener);
    if (!opened && alive.lock())
        snack(QStringLiteral("Không mở được trình duyệt."));
}

void FreeHdWatchScreenState::pickServer(const QString& name) {
    m_serverName = name;
    m_chosenIndex.reset();
    changed();
}

void FreeHdWatchScreenState::pickRange(int index) {
    m_chosenRange = index;
    changed();
}

void FreeHdWatchScreenState::reload() {
    const std::optional<FreeHdEpisodeRef> ref = reference();
    const std::optional<FreeHdSource> source = currentSource();
    ++m_reloadCount;
    m_chosenIndex.reset();
    changed();
    if (source && source->kind == FreeHdSourceKind::embed && !isDesktopPlatform())
        return;  // a new reload count makes a new web view, which loads again
    if (ref)
        m_container.invalidate(freeHdEpisodeProvider(*ref));
}

void FreeHdWatchScreenState::retryEpisode() {
    if (const std::optional<FreeHdEpisodeRef> ref = reference())
        m_container.invalidate(freeHdEpisodeProvider(*ref));
}

void FreeHdWatchScreenState::goEpisode(const QString& key) {
    if (m_episodeKey == key)
        return;
    m_episodeKey = key;
    m_chosenIndex.reset();
    m_chosenRange.reset();
    followEpisode();
    changed();
    if (m_router)
        m_router->replace(freeHdWatchPath(m_slug, key, m_serverName));
}

}  // namespace kx
