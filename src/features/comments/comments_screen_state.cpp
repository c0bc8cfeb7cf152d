/*
 * Boils two chained subscriptions down to one status word. The feature switch is followed first,
 * and the title detail is subscribed to only while that switch is on. Both results are kept in the
 * held struct, and status, movieId and movieName are worked out from it on each read, so a single
 * changed signal serves them all. When the detail first turns ready, the notification's ids go to
 * the comment notifier, which is keyed by the service id that the detail supplies. Properties may
 * be set before open, but nothing is followed until it has run.
 */
#include "features/comments/comments_screen_state.h"

#include "core/config/config_features_provider.h"
#include "data/repositories/catalog_providers.h"
#include "features/comments/comments_notifier.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace kx {

// A set container doubles as the mark that open has run. An empty detail means nothing has arrived
// since the last follow, which status() reports as loading.
struct CommentsScreenState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription featuresSub;
    ProviderSubscription detailSub;
    bool enabled = false;
    std::optional<AsyncValue<MovieDetail>> detail;
};

CommentsScreenState::CommentsScreenState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because unique_ptr needs the complete Held to destroy it.
CommentsScreenState::~CommentsScreenState() = default;

void CommentsScreenState::setAlias(const QString& alias) {
    if (m_alias == alias)
        return;
    m_alias = alias;
    // Before open, or while the switch is off, the alias is only stored; followDetail reads it
    // later.
    if (m_held->container && m_held->enabled)
        followDetail();
    emit changed();
}

void CommentsScreenState::setThreadId(const QString& id) {
    if (m_threadId == id)
        return;
    m_threadId = id;
    emit changed();
}

void CommentsScreenState::setHighlightId(const QString& id) {
    if (m_highlightId == id)
        return;
    m_highlightId = id;
    emit changed();
}

void CommentsScreenState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void CommentsScreenState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    // Stored before listening, since the listener may run during the listen call and followDetail
    // needs the container.
    m_held->container = &container;
    m_held->router = router;
    m_held->featuresSub = container.listen(
        configFeaturesProvider,
        [this](const std::optional<ConfigFeatures>& features) {
            const bool enabled = features && features->comments;
            if (enabled == m_held->enabled)
                return;
            // Set before followDetail: a detail that arrives at once calls status(), which would
            // still answer "off".
            m_held->enabled = enabled;
            if (enabled) {
                followDetail();
            } else {
                m_held->detailSub.reset();
                m_held->detail.reset();
            }
            emit changed();
        },
        true);
}

void CommentsScreenState::followDetail() {
    // Dropped first, or movieId would keep naming the previous title until the new one loads.
    m_held->detail.reset();
    m_held->detailSub = m_held->container->listen(
        movieDetailProvider(m_alias),
        [this](const AsyncValue<MovieDetail>& value) {
            m_held->detail = value;
            emit changed();
            if (status() == QLatin1String("ready"))
                handOverDeepLink();
        },
        true);
}

void CommentsScreenState::handOverDeepLink() {
    if (m_deepLinkHanded)
        return;
    // Set even when there are no ids, so only the first ready detail counts.
    m_deepLinkHanded = true;
    if (m_threadId.isEmpty() && m_highlightId.isEmpty())
        return;
    // After the current task, and only while the page is still shown.
    QTimer::singleShot(0, this, [this] {
        if (!m_held->container || !view() || movieId().isEmpty())
            return;
        // An empty id becomes none, which leaves an id the notifier already remembers in place.
        const auto given = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
        m_held->container->notifier(commentsProvider(movieId()))
            .openThreadWhenLoaded(given(m_threadId), given(m_highlightId));
    });
}

QString CommentsScreenState::status() const {
    if (!m_held->enabled)
        return QStringLiteral("off");
    if (!m_held->detail)
        return QStringLiteral("loading");
    const AsyncValue<MovieDetail>& detail = *m_held->detail;
    // The value is asked for before the error, so a detail that has both still shows.
    if (detail.hasValue())
        return detail.value().card.id.isEmpty() ? QStringLiteral("notFound") : QStringLiteral("ready");
    return detail.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QString CommentsScreenState::movieId() const {
    return m_held->detail && m_held->detail->hasValue() ? m_held->detail->value().card.id : QString();
}

QString CommentsScreenState::movieName() const {
    return m_held->detail && m_held->detail->hasValue() ? m_held->detail->value().card.title : QString();
}

void CommentsScreenState::retry() {
    if (m_held->container)
        m_held->container->invalidate(movieDetailProvider(m_alias));
}

void CommentsScreenState::back() {
    if (m_held->router)
        m_held->router->popOrGo(Routes::movie(m_alias));
}

}  // namespace kx
