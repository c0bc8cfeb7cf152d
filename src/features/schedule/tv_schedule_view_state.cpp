/*
 * Turns a week's schedule from a provider into the values a TV screen binds to: a body state, a
 * date range, day columns and error texts. The first open() fixes the dates and today's index,
 * then subscribes to the week; a delivered value replaces the held one and weekChanged tells the
 * view to read again. The getters work from the held state on each call and cache nothing.
 * columns() relies on body() having found a loaded week with at least one show.
 */
#include "features/schedule/tv_schedule_view_state.h"

#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_texts.h"
#include "features/schedule/schedule_week.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QPointer>
#include <QStringList>
#include <QQuickItem>
#include <QVariantMap>

namespace kx {

// The fallback searches from the first day, not from today: with shows on days 2 and 4, todayIndex
// 4 gives 4, but todayIndex 3 gives 2. The range check comes first, so an index outside the week
// is never used on the list.
std::optional<int> tvScheduleFocusDay(const ScheduleWeek& week, int todayIndex) {
    if (todayIndex >= 0 && todayIndex < week.days.size() && !week.days[todayIndex].shows.isEmpty())
        return todayIndex;
    for (int i = 0; i < week.days.size(); ++i) {
        if (!week.days[i].shows.isEmpty())
            return i;
    }
    return std::nullopt;
}

QString tvScheduleCardDetail(const QString& airTime, const QString& meta) {
    QStringList parts;
    // Empty parts are dropped before joining, so "19:30" with no meta gives "19:30" without a
    // trailing separator.
    for (const QString& part : {airTime, meta}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

struct TvScheduleViewState::Held {
    // Not owned. It also marks that open() has run: null until then.
    ProviderContainer* container = nullptr;
    // Becomes null by itself when the router is destroyed, which is why openTitle() tests it.
    QPointer<Router> router;
    ProviderSubscription weekSub;
    // Empty until the first delivery, which body() reports as loading.
    std::optional<AsyncValue<ScheduleWeek>> week;
    QList<QDateTime> dates;
    int today = 0;
};

TvScheduleViewState::TvScheduleViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because the unique_ptr needs the complete Held to delete it.
TvScheduleViewState::~TvScheduleViewState() = default;

void TvScheduleViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void TvScheduleViewState::open(ProviderContainer& container, Router* router) {
    // A repeated open keeps the first container, dates and subscription.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    // One clock reading serves both the dates and today's index, so the two cannot fall on
    // different sides of midnight.
    const QDateTime now = container.read(scheduleClockProvider)();
    m_held->dates = weekDates(now);
    m_held->today = todayIndex(now);
    emit opened();
    // The dates and today's index are set before listening, because columns() reads both once a
    // week is delivered.
    m_held->weekSub = container.listen(
        scheduleWeekProvider(0),
        [this](const AsyncValue<ScheduleWeek>& value) {
            m_held->week = value;
            emit weekChanged();
        },
        true);
}

void TvScheduleViewState::retry() {
    // The subscription made by open() stays in place, so the reloaded week arrives through the
    // same callback. Before open() this does nothing.
    if (m_held->container)
        m_held->container->invalidate(scheduleWeekProvider(0));
}

void TvScheduleViewState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

void TvScheduleViewState::revealAfterFirstFrame(QQuickItem* card, int column) {
    if (!card)
        return;
    // The card may be deleted before the frame comes; the QPointer is then null and no reveal is
    // asked for.
    QPointer<QQuickItem> shown(card);
    tvAfterNextFrame(card, this, [this, shown, column] {
        if (shown && shown->isVisible())
            emit revealColumn(column);
    });
}

QString TvScheduleViewState::body() const {
    const auto& week = m_held->week;
    // Loading is tested first, so a reload shows as loading whatever earlier value or error it
    // still carries.
    if (!week || week->isLoading())
        return QStringLiteral("loading");
    if (week->hasError())
        return QStringLiteral("error");
    if (!week->hasValue())
        return QStringLiteral("loading");
    // The test is whether a focus day exists, not its number, so day 0 still counts as "week".
    return tvScheduleFocusDay(week->value(), m_held->today) ? QStringLiteral("week") : QStringLiteral("empty");
}

QString TvScheduleViewState::rangeText() const {
    if (m_held->dates.isEmpty())
        return {};
    return formatDayMonth(m_held->dates.first()) + QStringLiteral(" – ") + formatDayMonth(m_held->dates.last()) +
           QStringLiteral(" · giờ Việt Nam");
}

QVariantList TvScheduleViewState::columns() const {
    QVariantList columns;
    if (body() != QStringLiteral("week"))
        return columns;
    // Reading the value relies on the body() check above: "week" is returned only when a value is
    // held.
    const ScheduleWeek& week = m_held->week->value();
    const std::optional<int> focusDay = tvScheduleFocusDay(week, m_held->today);
    // Seven columns are made even if the week holds fewer days; a day beyond its end gets an empty
    // show list.
    for (int i = 0; i < 7; ++i) {
        QVariantList shows;
        if (i < week.days.size()) {
            for (const ScheduleShow& show : week.days[i].shows) {
                const QString airTime = show.airTime.value_or(QString());
                const QString meta = metaLine(show);
                shows.append(QVariantMap{{QStringLiteral("alias"), show.movie.alias},
                                         {QStringLiteral("title"), show.movie.title},
                                         {QStringLiteral("airTime"), airTime},
                                         {QStringLiteral("meta"), meta},
                                         {QStringLiteral("spokenDetail"), tvScheduleCardDetail(airTime, meta)}});
            }
        }
        const bool today = i == m_held->today;
        const QString second = today ? QStringLiteral("Hôm nay") : formatDayMonth(m_held->dates.value(i));
        columns.append(QVariantMap{
            {QStringLiteral("name"), shortDayName(i)},
            {QStringLiteral("second"), second},
            {QStringLiteral("spokenName"), shortDayName(i) + QStringLiteral(", ") + second},
            {QStringLiteral("today"), today},
            {QStringLiteral("focusFirst"), focusDay == i},
            {QStringLiteral("shows"), shows},
        });
    }
    return columns;
}

TvErrorTexts TvScheduleViewState::errorTexts() const {
    // Before the first delivery there is no value to ask for an error, so null is passed.
    return tvErrorState(m_held->week ? m_held->week->errorPtr() : nullptr);
}

}  // namespace kx
