/*
 * Loads the member's notification switches and changes them one at a time. A single table ties
 * each kind to its label, key and struct members, so the helpers need no switch per kind. build()
 * must run first, as it stores the container that set() uses; set() shows the new value at once,
 * sends it to the repository, then adopts the answer or restores the earlier value. The VIP kind
 * is also written to the app settings.
 */
#include "features/account/settings/notification_prefs_controller.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/notification_repository.h"
#include "services/settings/app_settings.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"

namespace kx::settings {

namespace {

// Each kind's row label, service key, field and change.
struct KindInfo {
    QString label;
    QString key;
    // Pointers to members: they name which flag to read or change, and are applied to a given
    // object with .* in the helpers below.
    bool NotificationPrefs::*field;
    std::optional<bool> NotificationPrefs::Changes::*change;
};

const KindInfo& infoOf(NotificationKind kind) {
    static const std::array<KindInfo, 4> infos{{
        {QStringLiteral("Tập mới của phim yêu thích"), QStringLiteral("newEpisode"), &NotificationPrefs::newEpisode,
         &NotificationPrefs::Changes::newEpisode},
        {QStringLiteral("Nhắc lịch chiếu"), QStringLiteral("schedule"), &NotificationPrefs::schedule,
         &NotificationPrefs::Changes::schedule},
        {QStringLiteral("Có người trả lời bình luận"), QStringLiteral("reply"), &NotificationPrefs::reply,
         &NotificationPrefs::Changes::reply},
        {QStringLiteral("VIP sắp hết hạn"), QStringLiteral("vip"), &NotificationPrefs::vip, &NotificationPrefs::Changes::vip},
    }};
    // The kind's number is used as the index without a range check, so a new or moved kind needs
    // the same change in the table and its size.
    return infos[std::size_t(kind)];  // declared in the order of NotificationKind
}

NotificationPrefs::Changes changeOf(NotificationKind kind, bool value) {
    NotificationPrefs::Changes changes;
    // Touches one member only: for the vip kind and false, changes.vip holds false and the other
    // kinds are left as default-constructed.
    changes.*infoOf(kind).change = value;
    return changes;
}

}  // namespace

QString notificationKindLabel(NotificationKind kind) {
    return infoOf(kind).label;
}

QString notificationKindKey(NotificationKind kind) {
    return infoOf(kind).key;
}

bool notificationPref(const NotificationPrefs& prefs, NotificationKind kind) {
    return prefs.*infoOf(kind).field;
}

NotificationPrefs withNotificationPref(const NotificationPrefs& prefs, NotificationKind kind, bool value) {
    return prefs.copyWith(changeOf(kind, value));
}

void NotificationPrefsController::bindTo(Ref& ref) {
    // Kept because set() is called later, outside build(), where no Ref is at hand.
    m_container = &ref.container();
}

QCoro::Task<NotificationPrefs> NotificationPrefsController::build(Ref& ref) {
    bindTo(ref);
    const std::shared_ptr<NotificationRepository> repository = ref.watch(notificationRepositoryProvider);
    co_return co_await repository->getPrefs();
}

QCoro::Task<> NotificationPrefsController::set(NotificationKind kind, bool value) {
    const AsyncValue<NotificationPrefs> current = state();
    // Ignored until the switches have loaded: without a value there is nothing to change or to go
    // back to.
    if (!current.hasValue() || !m_container)
        co_return;
    const NotificationPrefs before = current.value();
    // Keeps the controller in existence across the waits; whether it may still publish state is a
    // separate question, asked with isLive() after the wait.
    const auto self = keepAlive<NotificationPrefsController>();
    // Read before any wait: the container outlives the page, not necessarily this call.
    const std::shared_ptr<NotificationRepository> repository = m_container->read(notificationRepositoryProvider);
    // Stays null for the other kinds, which have no local copy. For vip the shared pointer keeps
    // the settings controller alive until the writes below are done.
    std::shared_ptr<AppSettingsController> appSettings;
    if (kind == NotificationKind::vip)
        appSettings = std::static_pointer_cast<AppSettingsController>(
            m_container->notifier(appSettingsProvider).shared_from_this());

    // Shown before the request, so the switch moves at once instead of waiting for the network.
    setState(AsyncValue<NotificationPrefs>::data(withNotificationPref(before, kind, value)));
    NotificationPrefs answer;
    try {
        answer = co_await repository->patchPrefs(changeOf(kind, value));
    } catch (...) {
        // The rollback is only for a controller still in use; the exception goes on to the caller
        // either way.
        if (self->isLive())
            self->setState(AsyncValue<NotificationPrefs>::data(before));
        throw;
    }
    // The answer replaces the guess, so if the service returns other values, those are shown.
    if (self->isLive())
        self->setState(AsyncValue<NotificationPrefs>::data(answer));
    if (!appSettings)
        co_return;
    // The service holds the change now: rolling the switch back would show a value it no
    // longer has. The local copy gets a second try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // A success ends the call here. Two failures fall through to the log line and are not
            // thrown, so the caller sees the change as done.
            co_await appSettings->set(SettingKeys::vipReminderDialog, value);
            co_return;
        } catch (...) {
        }
    }
    logThrottled(QStringLiteral("settings.vipReminderDialog"),
                 QStringLiteral("Không ghi được cài đặt nhắc gia hạn VIP"));
}

const AsyncNotifierProvider<NotificationPrefsController> notificationPrefsProvider(
    "settingsNotificationPrefsProvider", [] { return std::make_unique<NotificationPrefsController>(); },
    ProviderLifetime::autoDispose);

}  // namespace kx::settings
