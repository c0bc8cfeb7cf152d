/*
 * Turns the chosen week offset, the sign-in state and the favourites switch into the values the
 * desktop schedule page binds to. Opening stores the container and router, then subscribes to the
 * session and the week; each subscription stores its latest value in Held and emits a signal that
 * makes the page read the getters again. Changing the offset replaces the week subscription, while
 * the session and the switch together decide whether favourite ids are followed at all. The row
 * getters all go through area(), which decides whether the stored values may be read.
 */
#include "features/schedule/desktop_schedule_state.h"

#include "core/network/api_exception.h"
#include "services/session/session_controller.h"
#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_week_rows.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>

namespace kx {

// Subscriptions live beside the values they fill, so both go away with the page state that their
// callbacks capture.
struct DesktopScheduleState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription weekSub;
    ProviderSubscription favoritesSub;
    ProviderSubscription signedInSub;
    // Empty until the subscription delivers something, which is different from a delivered value
    // that is still loading.
    std::optional<AsyncValue<ScheduleWeek>> week;
    std::optional<AsyncValue<QSet<QString>>> favoriteIds;
    bool signedIn = false;

    // The switch alone does not filter. After a sign-out it keeps its position but has no effect,
    // and it counts again once a user is signed in.
    bool filtering(bool favoritesOnly) const { return signedIn && favoritesOnly; }
};

DesktopScheduleState::DesktopScheduleState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defaulted here because destroying the unique_ptr needs the complete Held, which the header only
// declares.
DesktopScheduleState::~DesktopScheduleState() = default;

void DesktopScheduleState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Only the first call takes effect; later ones return early, so the page stays with its first
// container and router.
void DesktopScheduleState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    // Set before any subscription is made, because followFavorites() and followWeek() give up when
    // there is no container.
    m_held->container = &container;
    m_held->router = router;
    m_held->signedInSub = container.listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& session) {
            m_held->signedIn = session.has_value();
            // A sign-in can start the favourites subscription and a sign-out has to drop it, so
            // both directions pass through the same method.
            followFavorites();
        },
        true);
    followWeek();
}

void DesktopScheduleState::previousWeek() {
    if (previousEnabled())
        setOffset(m_offset - 1);
}

void DesktopScheduleState::nextWeek() {
    if (nextEnabled())
        setOffset(m_offset + 1);
}

// Does no range check itself: previousWeek() and nextWeek() keep the offset within -4 and 4. At 4,
// nextEnabled() tests 4 < 4, so the step is refused.
void DesktopScheduleState::setOffset(int offset) {
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
    followWeek();
}

void DesktopScheduleState::setFavoritesOnly(bool on) {
    if (on == m_favoritesOnly)
        return;
    m_favoritesOnly = on;
    emit favoritesOnlyChanged();
    followFavorites();
}

// Reloads the offset on display only. The existing subscription stays in place and brings the
// result.
void DesktopScheduleState::retry() {
    if (m_held->container)
        m_held->container->invalidate(scheduleWeekProvider(m_offset));
}

void DesktopScheduleState::retryFavorites() {
    if (m_held->container)
        m_held->container->invalidate(scheduleFavoriteIdsProvider);
}

void DesktopScheduleState::openTitle(const QString& alias) {
    scheduleOpenTitle(m_held->router, alias);
}

void DesktopScheduleState::back() {
    scheduleGoBack(m_held->router);
}

// Drops the old week before listening to the new one. Without that, the previous offset's rows
// would remain visible under the new date range until the new week arrived.
void DesktopScheduleState::followWeek() {
    Held& held = *m_held;
    held.weekSub.reset();
    held.week.reset();
    if (!held.container)
        return;
    held.weekSub = held.container->listen(
        scheduleWeekProvider(m_offset),
        [this](const AsyncValue<ScheduleWeek>& value) {
            m_held->week = value;
            emit changed();
        },
        true);
    emit changed();
}

void DesktopScheduleState::followFavorites() {
    Held& held = *m_held;
    // The ids are asked only while a signed-in user filters by them.
    if (!held.container || !held.filtering(m_favoritesOnly)) {
        held.favoritesSub.reset();
        held.favoriteIds.reset();
        emit changed();
        return;
    }
    // An active subscription is kept, so a repeated session callback does not start it again.
    if (held.favoritesSub.active())
        return;
    held.favoritesSub = held.container->listen(
        scheduleFavoriteIdsProvider,
        [this](const AsyncValue<QSet<QString>>& value) {
            m_held->favoriteIds = value;
            emit changed();
        },
        true);
    emit changed();
}

bool DesktopScheduleState::signedIn() const {
    return m_held->signedIn;
}

// A loaded week decides through its own detailed flag. Without one, the arrows show only away from
// offset 0, so a user at offset 2 can still step back while that week loads or after it fails.
bool DesktopScheduleState::arrowsShown() const {
    const auto& week = m_held->week;
    if (week && week->showsData())
        return week->value().detailed;
    return m_offset != 0;
}

// Each end of the range falls back separately to the calendar week, so one missing date does not
// discard the other. The fallback shifts the clock by whole weeks: offset -2 gives 7 * -2 = -14
// days.
QString DesktopScheduleState::dateRange() const {
    const auto& week = m_held->week;
    QDateTime from;
    QDateTime to;
    if (week && week->hasValue()) {
        from = week->value().from();
        to = week->value().to();
    }
    if (!from.isValid() || !to.isValid()) {
        const QDateTime now = m_held->container ? m_held->container->read(scheduleClockProvider)()
                                                : QDateTime::currentDateTimeUtc();
        const QList<QDateTime> fallback = weekDates(now.addDays(7 * qint64(m_offset)));
        if (!from.isValid())
            from = fallback.first();
        if (!to.isValid())
            to = fallback.last();
    }
    return formatDayMonth(from) + QStringLiteral(" – ") + formatDayMonth(to);
}

QString DesktopScheduleState::dateRangeLabel() const {
    return m_offset == 0 ? QStringLiteral("Tuần này") : QString();
}

// The order of the checks matters. A week error wins over everything, then a missing week gives
// the skeleton, and favourites count only while filtering. With the week loaded but the ids still
// pending, a filtering user sees the skeleton instead of an unfiltered week.
QString DesktopScheduleState::area() const {
    const auto& week = m_held->week;
    if (week && week->showsError())
        return QStringLiteral("error");
    if (!week || !week->hasValue())
        return QStringLiteral("skeleton");
    if (!m_held->filtering(m_favoritesOnly))
        return QStringLiteral("week");
    const auto& ids = m_held->favoriteIds;
    if (ids && ids->showsError())
        return QStringLiteral("favoritesError");
    return ids && ids->showsData() ? QStringLiteral("week") : QStringLiteral("skeleton");
}

// The "week" area guarantees a week value and, while filtering, favourite ids too. That is why
// value() can be called below without another check; a change to area() has to keep this.
QVariantList DesktopScheduleState::days() const {
    if (area() != QStringLiteral("week"))
        return {};
    const ScheduleWeek& week = m_held->week->value();
    if (!m_held->filtering(m_favoritesOnly))
        return scheduleDayRows(week);
    return scheduleDayRows(onlyMovies(week, m_held->favoriteIds->value()));
}

int DesktopScheduleState::weekToday() const {
    if (area() != QStringLiteral("week"))
        return -1;
    return scheduleTodayIndex(m_held->week->value());
}

QVariantList DesktopScheduleState::undatedRows() const {
    if (area() != QStringLiteral("week"))
        return {};
    const ScheduleWeek& week = m_held->week->value();
    // Titles without a day belong to the current week only.
    if (week.offset != 0)
        return {};
    if (!m_held->filtering(m_favoritesOnly))
        return scheduleUndatedRows(week);
    return scheduleUndatedRows(onlyMovies(week, m_held->favoriteIds->value()));
}

QString DesktopScheduleState::errorTitle() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).title;
}

QString DesktopScheduleState::errorMessage() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).message;
}

bool DesktopScheduleState::errorNetwork() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).network;
}

// Rethrowing is how the stored exception's type is recovered. Only an ApiException supplies a
// text; any other failure gives an empty string.
QString DesktopScheduleState::favoritesErrorMessage() const {
    if (!m_held->favoriteIds || !m_held->favoriteIds->errorPtr())
        return {};
    try {
        std::rethrow_exception(m_held->favoriteIds->errorPtr());
    } catch (const ApiException& api) {
        return api.message();
    } catch (...) {
    }
    return {};
}

}  // namespace kx
