/*
 * Follows the session and, while someone is signed in, their schedule reminders, then turns the
 * first usable answer into the tiles to show. Opening starts the session listener, which starts or
 * drops the reminder listener; both end in update, which launches resolve when the conditions are
 * met. Resolve filters against the stored keys, saves the new ones and publishes the list that
 * reminders() reads and close() shortens. The state these steps share sits in Held.
 */
#include "features/schedule/schedule_reminder_strip.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "data/models/schedule.h"
#include "data/repositories/catalog_providers.h"
#include "services/session/session_controller.h"
#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_texts.h"
#include "features/schedule/schedule_week_rows.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

// The container is a plain pointer that is not owned here, so it must outlive its use by this
// state. The router is a QPointer and turns null if the router is destroyed first.
struct ScheduleReminderStripState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription signedInSub;
    ProviderSubscription mineSub;
    bool signedIn = false;
    std::optional<AsyncValue<ScheduleMine>> mine;
    std::optional<QList<ScheduleReminder>> shown;  // none until worked out
};

ScheduleReminderStripState::ScheduleReminderStripState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because the unique_ptr can only delete Held where its type is complete.
ScheduleReminderStripState::~ScheduleReminderStripState() = default;

void ScheduleReminderStripState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void ScheduleReminderStripState::open(ProviderContainer& container, Router* router) {
    // The first container stays; a later open does nothing, so the listeners are not set up twice.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->signedInSub = container.listen(
        signedInProvider, [this](const std::optional<SignedIn>& session) { followMine(session.has_value()); }, true);
}

void ScheduleReminderStripState::followMine(bool signedIn) {
    Held& held = *m_held;
    held.signedIn = signedIn;
    // Nothing is asked of the service while nobody is signed in.
    if (!signedIn) {
        // Dropping the last value with the subscription keeps one session's answer from being used
        // in the next before new data arrives.
        held.mineSub.reset();
        held.mine.reset();
    } else if (!held.mineSub.active()) {
        held.mineSub = held.container->listen(
            scheduleMineProvider,
            [this](const AsyncValue<ScheduleMine>& value) {
                m_held->mine = value;
                update();
            },
            true);
    }
    update();
}

void ScheduleReminderStripState::update() {
    const Held& held = *m_held;
    // A QCoro task runs at once up to its first suspension, so m_resolving is already set when
    // spawnDetached returns. A second value that arrives during the database read therefore starts
    // no second run, and the signal below also announces the new resolving state.
    if (held.signedIn && held.mine && held.mine->showsData() && held.mine->value().enabled && !held.shown
        && !m_resolving)
        spawnDetached(resolve(held.mine->value()));
    emit changed();
}

// The answer is passed by value because the listener may replace or drop the held one while this
// waits.
QCoro::Task<> ScheduleReminderStripState::resolve(ScheduleMine mine) {
    m_resolving = true;
    // The strip can be destroyed during either wait. Between the first wait and the check of this
    // pointer only locals are used, and no member may be touched there.
    QPointer<ScheduleReminderStripState> self(this);
    QList<ScheduleReminder> fresh;
    try {
        const std::shared_ptr<AppDatabase> db = m_held->container->read(appDatabaseProvider);
        QCoro::Task<std::optional<QString>> reading = db->getValue(kvkeys::userScheduleReminded);
        const std::optional<QString> stored = co_await std::move(reading);
        QStringList seen = decodeSeenKeys(stored);
        fresh = freshReminders(mine, seen);
        if (!fresh.isEmpty()) {
            // Seen the moment it is first shown, whether or not it is closed.
            for (const ScheduleReminder& reminder : fresh)
                seen.append(reminder.remindKey);
            QCoro::Task<> writing = db->setValue(kvkeys::userScheduleReminded, encodeSeenKeys(seen));
            co_await std::move(writing);
        }
    } catch (...) {
        // If the keys cannot be read or saved, nothing is shown, since a reminder whose key was
        // not saved would come back next time. The empty list still counts as worked out, so there
        // is no retry.
        fresh.clear();
    }
    if (!self)
        co_return;
    self->m_held->shown = fresh;
    emit self->changed();
}

void ScheduleReminderStripState::close(int index) {
    // Rows are built one to one from this list, so a row's index is also its index here.
    std::optional<QList<ScheduleReminder>>& shown = m_held->shown;
    if (!shown || index < 0 || index >= shown->size())
        return;
    shown->removeAt(index);
    emit changed();
}

void ScheduleReminderStripState::openTitle(const QString& alias) {
    scheduleOpenTitle(m_held->router, alias);
}

QVariantList ScheduleReminderStripState::reminders() const {
    const Held& held = *m_held;
    QVariantList rows;
    if (!held.signedIn || !held.mine || !held.mine->showsData() || !held.mine->value().enabled || !held.shown)
        return rows;
    for (const ScheduleReminder& reminder : *held.shown)
        rows.append(QVariantMap{{QStringLiteral("alias"), reminder.card.alias},
                                {QStringLiteral("text"), reminderText(reminder)}});
    return rows;
}

}  // namespace kx
