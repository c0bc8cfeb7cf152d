#include "features/free_hd/free_hd_watch_page_state.h"

#include "services/free_hd/free_hd_providers.h"
#include "ui/nav/free_hd_back.h"
#include "features/free_hd/free_hd_episode_block.h"
#include "features/free_hd/free_hd_rules.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/route_location.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int watchSnackMs = 4000;

QString frameKindName(FreeHdWatchFrame::Kind kind) {
    switch (kind) {
    case FreeHdWatchFrame::Kind::spinner:
        return QStringLiteral("spinner");
    case FreeHdWatchFrame::Kind::message:
        return QStringLiteral("message");
    case FreeHdWatchFrame::Kind::webView:
        return QStringLiteral("webView");
    case FreeHdWatchFrame::Kind::launchTile:
        return QStringLiteral("launchTile");
    }
    return QStringLiteral("spinner");
}

QString joinedWithDots(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

}  // namespace

FreeHdWatchPageState::FreeHdWatchPageState(QObject* parent) : ScreenViewState(parent) {}
FreeHdWatchPageState::~FreeHdWatchPageState() = default;

void FreeHdWatchPageState::setSlug(const QString& slug) {
    if (m_watch || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

void FreeHdWatchPageState::setLocation(const QString& location) {
    if (m_watch || location == m_location)
        return;
    m_location = location;
    emit changed();
}

void FreeHdWatchPageState::setDesktop(bool desktop) {
    if (desktop == m_desktop)
        return;
    m_desktop = desktop;
    emit changed();
}

void FreeHdWatchPageState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void FreeHdWatchPageState::open(ProviderContainer& container, Router* router) {
    if (m_watch)
        return;
    m_container = &container;
    m_router = router;
    m_watch = std::make_unique<FreeHdWatchScreenState>(container, router, m_slug);
    m_watch->setContext(view());
    m_watch->setOnChanged([this] { emit changed(); });
    m_watch->setSnack([this](const QString& text) {
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(view()))
            snacks->show(text, watchSnackMs);
    });
    m_watch->open(RouteLocation::parse(m_location).query);
    emit changed();
}

QString FreeHdWatchPageState::bodyView() const {
    if (!m_watch)
        return QStringLiteral("watch");
    if (!m_watch->enabled())
        return QStringLiteral("hidden");
    if (!m_watch->keyInUse() && m_watch->detailFailed())
        return QStringLiteral("error");
    return QStringLiteral("watch");
}

FreeHdErrorTexts FreeHdWatchPageState::errorTexts() const {
    return freeHdErrorView(m_watch ? m_watch->detailError() : std::exception_ptr());
}

QString FreeHdWatchPageState::headerName() const {
    if (!m_watch || bodyView() != QLatin1String("watch"))
        return {};
    const std::optional<FreeHdDetail> detail = m_watch->detail();
    return detail ? detail->card.name : QString();
}

QString FreeHdWatchPageState::headerTitle() const {
    const std::optional<FreeHdPlay> play = m_watch && bodyView() == QLatin1String("watch") ? m_watch->play() : std::nullopt;
    return joinedWithDots({headerName(), play ? episodeLabel(play->tap) : QString()});
}

QString FreeHdWatchPageState::headerLine() const {
    if (!m_watch || bodyView() != QLatin1String("watch"))
        return {};
    const std::optional<FreeHdPlay> play = m_watch->play();
    if (!play)
        return {};
    const std::optional<FreeHdDetail> detail = m_watch->detail();
    return joinedWithDots({episodeLabel(play->tap), qualityLabel(detail ? detail->card.quality : QString())});
}

FreeHdWatchFrame FreeHdWatchPageState::frame() const {
    return m_watch ? m_watch->frame(m_desktop) : FreeHdWatchFrame{};
}

QString FreeHdWatchPageState::frameKind() const {
    return frameKindName(frame().kind);
}

QString FreeHdWatchPageState::sourceLine() const {
    if (!m_watch)
        return {};
    const std::optional<FreeHdDetail> detail = m_watch->detail();
    const std::optional<FreeHdSource> source = m_watch->currentSource();
    return joinedWithDots({QStringLiteral("Phát từ nguonc"), qualityLabel(detail ? detail->card.quality : QString()),
                           source ? source->server : QString()});
}

bool FreeHdWatchPageState::hasPrev() const {
    const std::optional<FreeHdPlay> play = m_watch ? m_watch->play() : std::nullopt;
    return play && play->prev.has_value();
}

bool FreeHdWatchPageState::hasNext() const {
    const std::optional<FreeHdPlay> play = m_watch ? m_watch->play() : std::nullopt;
    return play && play->next.has_value();
}

bool FreeHdWatchPageState::canReload() const {
    return m_watch && m_watch->reference().has_value();
}

QVariantList FreeHdWatchPageState::serverPills() const {
    if (!m_watch)
        return {};
    const std::optional<QString> shown = m_watch->serverShown();
    QVariantList pills;
    for (const QString& name : sourceServers(m_watch->sources()))
        pills.push_back(QVariantMap{{QStringLiteral("label"), name}, {QStringLiteral("selected"), shown == name}});
    return pills;
}

bool FreeHdWatchPageState::has4k() const {
    if (!m_watch)
        return false;
    const std::optional<FreeHdPlay> play = m_watch->play();
    const std::optional<FreeHdDetail> detail = m_watch->detail();
    return (play && play->app4k) || (detail && detail->app4k);
}

QList<FreeHdEpisode> FreeHdWatchPageState::episodes() const {
    const std::optional<FreeHdDetail> detail = m_watch ? m_watch->detail() : std::nullopt;
    return detail ? detail->episodes : QList<FreeHdEpisode>();
}

bool FreeHdWatchPageState::hasEpisodes() const {
    return !episodes().isEmpty();
}

QString FreeHdWatchPageState::countText() const {
    const std::optional<FreeHdDetail> detail = m_watch ? m_watch->detail() : std::nullopt;
    return detail ? episodeCountText(detail->episodes.size(), detail->card.totalEpisodes) : QString();
}

int FreeHdWatchPageState::rangeInForce() const {
    if (!m_watch)
        return 0;
    const QList<FreeHdEpisode> list = episodes();
    return freeHdRangeInForce(episodeRanges(list), list, m_watch->chosenRange(), m_watch->keyInUse());
}

QString FreeHdWatchPageState::rangeLabel() const {
    const QList<FreeHdEpisode> list = episodes();
    const QList<FreeHdRange> ranges = episodeRanges(list);
    if (ranges.isEmpty())
        return {};
    const QString label = ranges.at(rangeInForce()).label;
    return list.size() == 1 ? label : QStringLiteral("Tập ") + label;
}

QVariantList FreeHdWatchPageState::rangePills() const {
    return freeHdRangePills(episodeRanges(episodes()), rangeInForce());
}

QVariantList FreeHdWatchPageState::cells() const {
    const QList<FreeHdEpisode> list = episodes();
    const QList<FreeHdRange> ranges = episodeRanges(list);
    if (ranges.isEmpty() || !m_watch)
        return {};
    return freeHdEpisodeCells(list, ranges.at(rangeInForce()), m_watch->keyInUse());
}

void FreeHdWatchPageState::tapTile() {
    if (!m_watch)
        return;
    spawn(m_watch->tapTile(), [] {},
          [](std::exception_ptr) { logThrottled(QStringLiteral("freeHd.watch.tap"), QStringLiteral("Không phát được")); });
}

void FreeHdWatchPageState::retryFrame() {
    if (m_watch)
        m_watch->retryEpisode();
}

void FreeHdWatchPageState::retryDetail() {
    if (m_container)
        m_container->invalidate(freeHdDetailProvider(m_slug));
}

void FreeHdWatchPageState::embedFailed() {
    if (m_watch)
        m_watch->embedFailed();
}

void FreeHdWatchPageState::pickServer(const QString& name) {
    if (m_watch)
        m_watch->pickServer(name);
}

void FreeHdWatchPageState::pickRange(int index) {
    if (m_watch)
        m_watch->pickRange(index);
}

void FreeHdWatchPageState::reload() {
    if (canReload())
        m_watch->reload();
}

void FreeHdWatchPageState::goEpisode(const QString& key) {
    if (m_watch)
        m_watch->goEpisode(key);
}

void FreeHdWatchPageState::goPrev() {
    const std::optional<FreeHdPlay> play = m_watch ? m_watch->play() : std::nullopt;
    if (play && play->prev)
        m_watch->goEpisode(*play->prev);
}

void FreeHdWatchPageState::goNext() {
    const std::optional<FreeHdPlay> play = m_watch ? m_watch->play() : std::nullopt;
    if (play && play->next)
        m_watch->goEpisode(*play->next);
}

void FreeHdWatchPageState::open4k() {
    if (!m_watch || !m_router)
        return;
    const std::optional<FreeHdPlay> play = m_watch->play();
    const std::optional<FreeHdDetail> detail = m_watch->detail();
    const std::optional<FreeHdApp4k> link = play && play->app4k ? play->app4k : detail ? detail->app4k : std::nullopt;
    if (link)
        m_router->push(Routes::movie(link->alias));
}

void FreeHdWatchPageState::back() {
    freeHdBack(m_container, Routes::freeHdDetail(m_slug));
}

}  // namespace kx
