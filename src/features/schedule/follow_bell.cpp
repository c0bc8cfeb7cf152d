/*
 * Shows and flips the follow state of one title, with all bells sharing one map of flips. A tap
 * goes from FollowBellState to FollowOverrides, which changes the map first and then calls the
 * service through FollowApi. Each bell listens to that map and combines it with its own served
 * value, so a flip or a rollback reaches every bell of the title by the same path. The toggle
 * belongs to the shared notifier, so a bell that disappears during a call does not stop the
 * rollback.
 */
#include "features/schedule/follow_bell.h"

#include "core/network/api_client.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/service_requests.h"
#include "platform/async/spawn.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickItem>

namespace kx {

namespace {

const QString followBellFailureText = QStringLiteral("Không đổi được nhắc lịch chiếu. Thử lại sau.");

}  // namespace

// A missing served value hides the bell even if the map holds a flip for the title. With served
// true and a stored flip of false, the result is false.
std::optional<bool> effectiveFollowing(const FollowOverrideMap& overrides, const QString& movieId,
                                       std::optional<bool> served) {
    if (!served)
        return std::nullopt;
    const auto it = overrides.constFind(movieId);
    return it != overrides.constEnd() ? *it : *served;
}

// POST follows and DELETE unfollows, on the same path. The alias is taken by value because the
// coroutine can outlive the caller's string.
QCoro::Task<> FollowApi::setFollowing(QString alias, bool following) {
    const QString path = QStringLiteral("/movies/") + pathSegment(alias) + QStringLiteral("/follow");
    // Both verbs go without a body.
    ApiClient::PostOptions bodiless;
    bodiless.body = http::RequestBody();
    QCoro::Task<QJsonObject> call = following ? m_api->post(path, std::move(bodiless)) : m_api->del(path);
    co_await std::move(call);
}

const Provider<std::shared_ptr<FollowApi>> followApiProvider("followApiProvider", [](Ref& ref) {
    return std::make_shared<FollowApi>(ref.watch(apiClientProvider));
});

// Watching the user id makes this run again when the user changes, which empties the map. The
// raised epoch lets a toggle still in flight notice that.
FollowOverrideMap FollowOverrides::build(Ref& ref) {
    ref.watch(signedInUserIdProvider);
    ++m_userEpoch;
    return {};
}

void FollowOverrides::setOverride(const QString& movieId, bool following) {
    FollowOverrideMap next = state();
    next.insert(movieId, following);
    setState(std::move(next));
}

// With shown false, the map gets true at once; if the call fails it gets false again.
QCoro::Task<bool> FollowOverrides::toggle(MovieCard card, bool shown) {
    const bool wanted = !shown;
    setOverride(card.id, wanted);
    const std::shared_ptr<FollowApi> api = ref().read(followApiProvider);
    // Everything needed after the first suspension is copied here, since this notifier may be
    // destroyed while the coroutine waits.
    const std::shared_ptr<bool> alive = m_alive;
    const quint64 epoch = m_userEpoch;
    const SerialQueue queue = m_queues[card.id];
    try {
        QCoro::Task<SerialQueue::Turn> waiting = queue.acquire();
        // The turn stays in scope until the service call has finished, which holds back the next
        // call for the same title.
        SerialQueue::Turn turn = co_await std::move(waiting);
        QCoro::Task<> call = api->setFollowing(card.alias, wanted);
        co_await std::move(call);
        co_return true;
    } catch (...) {
    }
    // Another user's map holds none of this user's flips.
    if (*alive && epoch == m_userEpoch)
        setOverride(card.id, shown);
    co_return false;
}

const NotifierProvider<FollowOverrides> followOverridesProvider("followOverridesProvider");

// Dereferences the global container at once, so it has to exist before a bell is created this way.
FollowBellState::FollowBellState(QObject* parent) : FollowBellState(*ProviderContainer::global(), parent) {}

FollowBellState::FollowBellState(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(&container) {
    m_overrides = container.listen(
        followOverridesProvider,
        [this](const FollowOverrideMap& map) {
            // The map covers all titles, so comparing before and after keeps a flip of another
            // title from signalling here.
            const std::optional<bool> before = shown();
            m_map = map;
            if (shown() != before)
                emit shownChanged();
        },
        true);
}

FollowBellState::~FollowBellState() = default;

// A new id can match a different flip, so the shown state is compared around the change.
void FollowBellState::setCard(const MovieCard& card) {
    const std::optional<bool> before = shown();
    m_card = card;
    emit cardChanged();
    if (shown() != before)
        emit shownChanged();
}

void FollowBellState::setFollowing(std::optional<bool> served) {
    if (served == m_served)
        return;
    m_served = served;
    // Emitted even when a flip hides the change, because the following property uses this signal
    // too.
    emit shownChanged();
}

void FollowBellState::setMovieId(const QString& id) {
    MovieCard card = m_card;
    card.id = id;
    setCard(card);
}

void FollowBellState::setMovieAlias(const QString& alias) {
    MovieCard card = m_card;
    card.alias = alias;
    setCard(card);
}

void FollowBellState::setMovieTitle(const QString& title) {
    const bool visible = isVisible();
    MovieCard card = m_card;
    card.title = title;
    setCard(card);
    if (visible)
        emit shownChanged();  // the spoken label names the title
}

QVariant FollowBellState::followingValue() const {
    return m_served ? QVariant(*m_served) : QVariant();
}

void FollowBellState::setFollowingValue(const QVariant& value) {
    // Only a real bool counts. Undefined, null or a number such as 1 becomes "not said", which
    // hides the bell.
    setFollowing(value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt);
}

QObject* FollowBellState::view() const {
    return m_view.data();
}

void FollowBellState::setView(QObject* view) {
    QQuickItem* item = qobject_cast<QQuickItem*>(view);
    if (m_view == item)
        return;
    m_view = item;
    emit viewChanged();
}

std::optional<bool> FollowBellState::shown() const {
    return effectiveFollowing(m_map, m_card.id, m_served);
}

QString FollowBellState::tooltip() const {
    if (!isVisible())
        return {};
    return followingShown() ? QStringLiteral("Tắt nhắc lịch chiếu") : QStringLiteral("Nhắc lịch chiếu");
}

QString FollowBellState::accessibleName() const {
    if (!isVisible())
        return {};
    return followingShown() ? QStringLiteral("Tắt nhắc ") + m_card.title
                            : QStringLiteral("Nhắc khi ") + m_card.title + QStringLiteral(" có tập mới");
}

void FollowBellState::tap() {
    const std::optional<bool> current = shown();
    if (!current)
        return;
    spawnDetached(runToggle(*current));
}

// The bell may be destroyed during the wait, so members are reached only through self afterwards.
// The toggle receives its own copy of the card, so a later setCard() cannot redirect it.
QCoro::Task<> FollowBellState::runToggle(bool shown) {
    QPointer<FollowBellState> self(this);
    QCoro::Task<bool> toggling = m_container->notifier(followOverridesProvider).toggle(m_card, shown);
    const bool accepted = co_await std::move(toggling);
    if (accepted || !self)
        co_return;
    auto* view = qobject_cast<QQuickItem*>(self->m_view.data());
    if (!view || !view->isVisible() || !view->window())
        co_return;
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(view))
        snacks->show(followBellFailureText, failureSnackMs);
}

}  // namespace kx
