// The account's notification preferences as the settings page edits them. The
// notification centre keeps its own copy; this one lives only while the settings show.
#pragma once

#include "data/models/notification.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <array>

namespace kx::settings {

// In the order of the rows.
enum class NotificationKind { newEpisode, schedule, reply, vip };

inline constexpr std::array<NotificationKind, 4> notificationKinds{
    NotificationKind::newEpisode, NotificationKind::schedule, NotificationKind::reply, NotificationKind::vip};

QString notificationKindLabel(NotificationKind kind);
// The preference's key on the service.
QString notificationKindKey(NotificationKind kind);
bool notificationPref(const NotificationPrefs& prefs, NotificationKind kind);
NotificationPrefs withNotificationPref(const NotificationPrefs& prefs, NotificationKind kind, bool value);

class NotificationPrefsController : public AsyncNotifier<NotificationPrefs> {
public:
    QCoro::Task<NotificationPrefs> build(Ref& ref) override;

    // Shows the change at once, sends it, then shows the service's answer; for `vip` the
    // renewal-reminder setting follows the answer. Nothing happens while nothing is loaded.
    // A failed call puts the earlier preferences back and fails. Once the service has
    // taken the change, a failing local write is tried once more and then only logged:
    // the service's answer stays.
    QCoro::Task<> set(NotificationKind kind, bool value);

protected:
    // Where `set` finds the repository and the settings; every build calls it.
    void bindTo(Ref& ref);

private:
    ProviderContainer* m_container = nullptr;
};

extern const AsyncNotifierProvider<NotificationPrefsController> notificationPrefsProvider;

}  // namespace kx::settings
