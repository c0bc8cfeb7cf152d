/*
 * Feeds the phone schedule page from a single subscription to the week at offset 0. Opening fixes
 * the initial day from the clock, then starts the subscription; its callback stores each value,
 * works out whether a pull has ended and signals the page to read the getters again. Retry and
 * refresh both invalidate the same week, but only refresh drives the refreshing flag.
 */
#include "features/schedule/phone_schedule_state.h"

#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_week_rows.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>

namespace kx {

struct PhoneScheduleState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription weekSub;
    std::optional<AsyncValue<ScheduleWeek>> week;

    // The pointer refers into the stored week and is valid only until the next value replaces it,
    // so callers use it at once and do not keep it.
    const ScheduleWeek* shownWeek() const { return week && week->showsData() ? &week->value() : nullptr; }
};

PhoneScheduleState::PhoneScheduleState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

PhoneScheduleState::~PhoneScheduleState() = default;

void PhoneScheduleState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void PhoneScheduleState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    // Taken from the clock, not from the week, so the page has a day to select before any data
    // arrives. It is not updated later.
    m_initialDay = todayIndex(container.read(scheduleClockProvider)());
    emit opened();
    m_held->weekSub = container.listen(
        scheduleWeekProvider(0),
        [this](const AsyncValue<ScheduleWeek>& value) {
            m_held->week = value;
            // A pull ends with the first settled value after the reload began.
            if (m_refreshing) {
                if (value.isLoading())
                    m_sawReload = true;
                else if (m_sawReload)
                    setRefreshing(false);
            }
            emit weekChanged();
        },
        true);
}

void PhoneScheduleState::retry() {
    if (m_held->container)
        m_held->container->invalidate(scheduleWeekProvider(0));
}

// A second pull during a refresh is ignored. Both flags are set before invalidating, so the
// callback finds them ready however soon the reload reports.
void PhoneScheduleState::refresh() {
    if (!m_held->container || m_refreshing)
        return;
    m_sawReload = false;
    setRefreshing(true);
    m_held->container->invalidate(scheduleWeekProvider(0));
}

void PhoneScheduleState::openTitle(const QString& alias) {
    scheduleOpenTitle(m_held->router, alias);
}

void PhoneScheduleState::back() {
    scheduleGoBack(m_held->router);
}

void PhoneScheduleState::setRefreshing(bool refreshing) {
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

// An error is tested first; everything else without a week to show counts as loading.
QString PhoneScheduleState::body() const {
    if (m_held->week && m_held->week->showsError())
        return QStringLiteral("error");
    return m_held->shownWeek() ? QStringLiteral("week") : QStringLiteral("loading");
}

// Read from the loaded week, so unlike the initial day it can change when a new week arrives.
int PhoneScheduleState::weekToday() const {
    const ScheduleWeek* week = m_held->shownWeek();
    return week ? scheduleTodayIndex(*week) : -1;
}

QVariantList PhoneScheduleState::days() const {
    const ScheduleWeek* week = m_held->shownWeek();
    return week ? scheduleDayRows(*week) : QVariantList();
}

QVariantList PhoneScheduleState::undatedRows() const {
    const ScheduleWeek* week = m_held->shownWeek();
    return week ? scheduleUndatedRows(*week) : QVariantList();
}

// Before the first value a null error is passed on, so the panel helper has to accept one.
QString PhoneScheduleState::errorTitle() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).title;
}

QString PhoneScheduleState::errorMessage() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).message;
}

bool PhoneScheduleState::errorNetwork() const {
    return scheduleErrorPanel(m_held->week ? m_held->week->errorPtr() : nullptr).network;
}

}  // namespace kx
