#include "features/vip/tv/tv_vip_reminder_host_state.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/vip_repository.h"
#include "services/settings/app_settings.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "ui/focus_search.h"
#include "ui/screen_context.h"

#include <QQuickWindow>

namespace kx {

namespace {

// Whether the service's reminder is shown, then recorded: the store's answer and the
// dialog setting decide; any failure ends the check with nothing shown.
QCoro::Task<bool> tvReminderDue(std::shared_ptr<bool> alive, ProviderContainer* container, VipReminder reminder) {
    const std::shared_ptr<VipReminderStore> store = container->read(vipReminderStoreProvider);
    QCoro::Task<bool> asking = store->shouldShow(reminder);
    if (!co_await std::move(asking) || !*alive)
        co_return false;
    QCoro::Task<AppSettings> reading = container->notifier(appSettingsProvider).loaded();
    const AppSettings settings = co_await std::move(reading);
    // With the dialog switched off the key is not recorded: it may show once it is on.
    if (!settings.vipReminderDialog() || !*alive)
        co_return false;
    QCoro::Task<> recording = store->markShown(*reminder.key);
    co_await std::move(recording);
    co_return *alive;
}

}  // namespace

TvVipReminderHostState::TvVipReminderHostState(QObject* parent) : QObject(parent) {}

TvVipReminderHostState::~TvVipReminderHostState() {
    *m_alive = false;
}

void TvVipReminderHostState::open(QQuickItem* view) {
    open(ScreenContext::of(view).container(), view);
}

void TvVipReminderHostState::open(ProviderContainer* container, QQuickItem* view) {
    if (m_container || !container)
        return;
    m_container = container;
    m_view = view;
    m_subs.push_back(container->listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& session) { spawnDetached(check(session)); },
        true));
}

QCoro::Task<> TvVipReminderHostState::check(std::optional<SignedIn> session) {
    if (!session) {
        hide();
        co_return;
    }
    const VipStatus status = session->vip;
    const VipReminder& reminder = status.reminder;
    if (!reminder.key || reminder.key == m_lastKey || !reminder.stage)
        co_return;
    // Before any wait: a second value with the same key while this check runs stops.
    m_lastKey = reminder.key;
    const std::shared_ptr<bool> alive = m_alive;
    bool due = false;
    try {
        QCoro::Task<bool> deciding = tvReminderDue(alive, m_container, reminder);
        due = co_await std::move(deciding);
    } catch (...) {
        // The key stays handled: it is not tried again before the next start.
    }
    // Signed out meanwhile: nothing to remind of.
    if (due && *alive && m_container->read(signedInProvider))
        show(status);
}

void TvVipReminderHostState::show(VipStatus status) {
    // A new reminder over a shown one keeps the focus to give back when it closes.
    if (!m_shown) {
        QQuickWindow* window = m_view ? m_view->window() : nullptr;
        m_focusBefore = window ? window->activeFocusItem() : nullptr;
    }
    m_shown = std::move(status);
    emit changed();
}

void TvVipReminderHostState::close() {
    hide();
}

void TvVipReminderHostState::hide() {
    if (!m_shown)
        return;
    m_shown.reset();
    emit changed();
    // The content below is enabled again by now; its focused item gets the focus back,
    // else (the dialog came before anything had it) its first element.
    QQuickItem* target = m_focusBefore.data();
    m_focusBefore = nullptr;
    if (!target || !target->window() || !canTakeFocus(target))
        target = m_view ? firstFocusableIn(m_view) : nullptr;
    if (target)
        target->forceActiveFocus(Qt::OtherFocusReason);
}

QString TvVipReminderHostState::stage() const {
    return m_shown && m_shown->reminder.stage ? vipReminderStageName(*m_shown->reminder.stage) : QString();
}

int TvVipReminderHostState::daysLeft() const {
    return m_shown ? int(m_shown->daysLeft) : 0;
}

QDateTime TvVipReminderHostState::expiresAt() const {
    return m_shown && m_shown->expiresAt ? *m_shown->expiresAt : QDateTime();
}

}  // namespace kx
