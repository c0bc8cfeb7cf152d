/*
 * Turns provider values into the settings page's rows, and turns taps and switches on those rows
 * into stored settings, dialogs or navigation. open() subscribes and builds; a change of a
 * followed value runs rebuild(), which replaces m_groups and emits changed(). The handlers look a
 * key up in m_groups, then write through a notifier or invalidate a provider, so a row's new state
 * comes back through the subscriptions instead of being edited in place. Row keys tie
 * buildGroups() to tapRow() and toggleRow() and must agree between them. The handlers are
 * coroutines, and the screen may go away while they wait.
 */
#include "features/account/settings/settings_body_state.h"

#include "core/config/app_config.h"
#include "core/layout/form_factor.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/format_bytes_vi.h"
#include "core/netquality/monthly_data_usage.h"
#include "core/notify/system_notification_permission.h"
#include "core/player/subtitle_style_controller.h"
#include "data/repositories/story_providers.h"
#include "features/account/account_data.h"
#include "features/account/download_location_label.h"
#include "services/settings/app_settings.h"
#include "features/account/settings/image_cache_service.h"
#include "features/account/settings/notification_prefs_controller.h"
#include "services/settings/settings_options.h"
#include "features/account/settings/settings_services.h"
#include "features/account/settings/setting_picker.h"
#include "features/account/settings/subtitle_show_switch.h"
#include "services/downloads/wifi_only_applier.h"
#include "features/account/settings/terms_link.h"
#include "services/session/session_controller.h"
#include "services/settings/story_voice_pref.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/await_settled.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

namespace kx {

namespace {

using settings::NotificationKind;
using settings::notificationKinds;
using settings::notificationPrefsProvider;

// Shares the "notify-" prefix with the notification switches but names a value row, so toggleRow()
// returns before it compares kinds.
const QString retryRowKey = QStringLiteral("notify-retry");
constexpr int snackMs = 4000;

const QString prefsFailedMessage = QStringLiteral("Không lưu được. Kiểm tra mạng rồi thử lại.");
const QString permissionMessage =
    QStringLiteral("Máy chưa cho phép KORVANTA hiện thông báo. Bật trong Cài đặt hệ thống › Thông báo › KORVANTA.");

// Fills SettingsRowView by position, so the arguments must follow the order of the struct's
// fields: key, label, hint, toggle, valueText, checked, enabled.
SettingsRowView makeValueRow(QString key, QString label, QString value, QString hint = {}) {
    return SettingsRowView{std::move(key), std::move(label), std::move(hint), false, std::move(value), false, true};
}

// With `enabled` false the row stays visible, but tapRow() and toggleRow() both ignore it.
SettingsRowView makeToggleRow(QString key, QString label, bool checked, bool enabled = true, QString hint = {}) {
    return SettingsRowView{std::move(key), std::move(label), std::move(hint), true, QString(), checked, enabled};
}

// Nothing parses this key back: toggleRow() finds the kind by building the key of each kind and
// comparing.
QString notificationRowKey(NotificationKind kind) {
    return QStringLiteral("notify-") + settings::notificationKindKey(kind);
}

// The ellipsis stands for every state that shows no data, so a failed read gets no text of its own
// here.
template <typename T>
QString bytesOrEllipsis(const AsyncValue<T>& value) {
    return value.showsData() ? formatBytesVi(value.value()) : QStringLiteral("…");
}

// Seconds offered by the seek-step picker, in this order. A stored step outside the list matches
// none of the options.
const std::array<int, 4> seekSteps{5, 10, 15, 30};

}  // namespace

// The map's keys are the names QML reads. A value row with "Tự động" gives that as "value" and "Tự
// động ›" as "trailing"; a toggle row leaves both empty.
QVariantMap SettingsRowView::toMap() const {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("toggle"), toggle},
            {QStringLiteral("trailing"), toggle ? QString() : settingsValueTrailing(valueText)},
            {QStringLiteral("value"), toggle ? QString() : valueText},
            {QStringLiteral("checked"), checked},
            {QStringLiteral("enabled"), enabled}};
}

QString settingsValueTrailing(const QString& value) {
    return value.isEmpty() ? QStringLiteral("›") : value + QStringLiteral(" ›");
}

SettingsBodyState::SettingsBodyState(QObject* parent) : QObject(parent) {}

SettingsBodyState::~SettingsBodyState() = default;

void SettingsBodyState::open(QQuickItem* view) {
    open(ScreenContext::of(view));
}

// Without a container the always-followed subscriptions are still dropped, and no rows are built.
void SettingsBodyState::open(const ScreenContext& screen) {
    m_screen = screen;
    ProviderContainer* container = m_screen.container();
    m_always.clear();
    if (!container)
        return;
    // The callback ignores the value it is given, because buildGroups() reads everything afresh.
    // It captures this, so the subscriptions are kept as members and go away together with the
    // object.
    const auto again = [this](const auto&) { rebuild(); };
    m_always.push_back(container->listen(appSettingsValueProvider, again));
    m_always.push_back(container->listen(playerGestureSettingsProvider, again));
    m_always.push_back(container->listen(subtitleStyleProvider, again));
    m_always.push_back(container->listen(accountFeaturesProvider, again));
    m_always.push_back(container->listen(signedInProvider, again));
    m_always.push_back(container->listen(systemNotificationsSupportedProvider, again));
    m_always.push_back(container->listen(monthlyMeteredUsageProvider, again));
    m_always.push_back(container->listen(imageCacheSizeProvider, again));
    m_always.push_back(container->listen(storyPreferredVoiceProvider, again));
    m_always.push_back(container->listen(storyVoicesProvider, again));
    m_always.push_back(container->listen(appVersionLabelProvider, again));
    // The first build is explicit, so the rows exist without waiting for a value to change.
    rebuild();
}

// Keeps the subscriptions of the two optional groups only while those groups are shown. It runs in
// every build, and the empty() checks stop it from subscribing again each time. When downloads are
// no longer wanted the vector is cleared, so a later call that wants them finds it empty and
// subscribes anew. Clearing also matters because downloadStorageSummaryProvider is autoDispose and
// a listener here would keep it in use.
void SettingsBodyState::follow(bool wantDownloads, bool wantNotifications) {
    ProviderContainer* container = m_screen.container();
    const auto again = [this](const auto&) { rebuild(); };
    if (!wantDownloads)
        m_downloads.clear();
    else if (m_downloads.empty()) {
        m_downloads.push_back(container->listen(downloadLocationLabelProvider, again));
        m_downloads.push_back(container->listen(downloadStorageSummaryProvider, again));
    }
    if (!wantNotifications)
        m_notifications.clear();
    else if (m_notifications.empty())
        m_notifications.push_back(container->listen(notificationPrefsProvider, again));
}

// Can be entered again while it runs, since subscribing and reading inside buildGroups() may cause
// a listener to fire. The inner call only sets m_rebuildAgain and returns; the outer loop then
// makes another pass. Three inner calls during one pass cost one extra pass, and changed() is
// emitted once, after the last.
void SettingsBodyState::rebuild() {
    if (!m_screen.container())
        return;
    if (m_rebuilding) {
        m_rebuildAgain = true;  // a value changed while the rows were being made
        return;
    }
    m_rebuilding = true;
    do {
        // Cleared before the build and not after it, so a change that lands during this pass still
        // leads to another one.
        m_rebuildAgain = false;
        buildGroups();
    } while (m_rebuildAgain);
    // Reset before the signal, so a slot that causes another rebuild gets a complete one instead
    // of merely setting the flag.
    m_rebuilding = false;
    emit changed();
}

// Reads each provider without waiting and adds the groups in display order. A value that has not
// arrived yields a placeholder or a disabled switch, and its arrival triggers the next rebuild
// through the subscriptions.
void SettingsBodyState::buildGroups() {
    ProviderContainer* container = m_screen.container();
    const bool offline = container->read(accountFeaturesProvider).offline;
    const bool signedIn = container->read(signedInProvider).has_value();
    // Comes before the reads below, so the providers of the optional groups already have a
    // listener when they are read.
    follow(offline, signedIn);

    const AppSettings s = container->read(appSettingsValueProvider);
    std::vector<SettingsGroupView> groups;

    const AsyncValue<SubtitleStyle> style = container->read(subtitleStyleProvider);
    // True only for a load with nothing to show yet; a reload that still carries the earlier style
    // leaves the switch usable.
    const bool styleLoading = style.isLoading() && !style.hasValue();
    groups.push_back({QStringLiteral("watch"), QStringLiteral("XEM PHIM"),
                      {
                          makeValueRow(QStringLiteral("audio"), QStringLiteral("Âm thanh ưu tiên"), label(s.preferredAudio())),
                          makeValueRow(QStringLiteral("quality"), QStringLiteral("Chất lượng mặc định"),
                                   label(s.defaultQuality()), QStringLiteral("Máy không phát được thì tự chọn bản hợp")),
                          makeToggleRow(QStringLiteral("high-fps"), QStringLiteral("Ưu tiên bản khung hình cao"),
                                    s.preferHighFrameRate(), true,
                                    QStringLiteral("Tập có bản 60/120 FPS thì chọn bản đó; tắt thì chọn bản thường")),
                          // Switched only once the saved style is known, so it is never replaced by defaults.
                          makeToggleRow(QStringLiteral("subtitles"), QStringLiteral("Bật phụ đề khi xem"),
                                    currentSubtitleStyle(style).show, !styleLoading),
                          makeToggleRow(QStringLiteral("autoplay"), QStringLiteral("Tự phát tập tiếp theo"), s.autoplayNext()),
                          makeToggleRow(QStringLiteral("skip-intro"), QStringLiteral("Bỏ qua đoạn mở đầu"), s.skipIntro(), true,
                                    QStringLiteral("Theo mốc quản trị đặt cho từng phim")),
                      }});

    // The step is read from playerGestureSettingsProvider, while the picker in tapRow() stores it
    // through appSettingsProvider under gestureSeekStepSec. open() listens to both.
    groups.push_back({QStringLiteral("player"), QStringLiteral("TRÌNH PHÁT"),
                      {makeValueRow(QStringLiteral("seek-step"), QStringLiteral("Bước tua"),
                                seekStepLabel(container->read(playerGestureSettingsProvider).seekStepSec()),
                                QStringLiteral("Phím J L khi xem phim"))}});

    // The last row is a value row without a picker: tapping the used amount asks whether to reset
    // the count.
    groups.push_back(
        {QStringLiteral("metered"), QStringLiteral("DỮ LIỆU DI ĐỘNG"),
         {
             makeToggleRow(QStringLiteral("metered-warning"), QStringLiteral("Cảnh báo khi xem bằng 3G/4G/5G"),
                       s.meteredWarning(), true, QStringLiteral("Hỏi trước khi phát, ghi rõ tập tốn bao nhiêu GB")),
             makeValueRow(QStringLiteral("metered-ask"), QStringLiteral("Hỏi lại"), label(s.meteredAskAgain())),
             makeValueRow(QStringLiteral("metered-used"), QStringLiteral("Đã dùng tháng này"),
                      bytesOrEllipsis(container->read(monthlyMeteredUsageProvider)),
                      QStringLiteral("Bấm để đặt lại số đếm")),
         }});

    if (offline) {
        const AsyncValue<DownloadStorageSummary> summary = container->read(downloadStorageSummaryProvider);
        // The summary line is used as the hint only when data is shown and no load is running, so
        // an outdated total does not appear during a refresh.
        groups.push_back(
            {QStringLiteral("downloads"), QStringLiteral("TẢI VỀ"),
             {
                 makeValueRow(QStringLiteral("location"), QStringLiteral("Nơi lưu"),
                          container->read(downloadLocationLabelProvider).value_or(QStringLiteral("Mặc định")),
                          summary.showsData() && !summary.isLoading() ? downloadSummaryLine(summary.value()) : QString()),
                 makeToggleRow(QStringLiteral("wifi-only"), QStringLiteral("Chỉ tải khi có Wi-Fi"), s.wifiOnlyDownloads()),
                 makeToggleRow(QStringLiteral("auto-delete"), QStringLiteral("Tự xóa tập đã xem xong"), s.autoDeleteWatched()),
             }});
    }

    if (signedIn) {
        const AsyncValue<NotificationPrefs> prefs = container->read(notificationPrefsProvider);
        SettingsGroupView group{QStringLiteral("notifications"), QStringLiteral("THÔNG BÁO"), {}};
        // The single retry row replaces the switches only when there is an error and no value at
        // all. An error that still carries earlier preferences keeps the switches on the page.
        if (prefs.showsError() && !prefs.hasValue()) {
            group.rows.push_back(makeValueRow(retryRowKey, QStringLiteral("Không tải được tùy chọn thông báo"),
                                          QStringLiteral("Thử lại")));
        } else {
            // This switch is an app setting and not one of the service's preferences, so it is
            // enabled even while those are still loading.
            if (container->read(systemNotificationsSupportedProvider))
                group.rows.push_back(makeToggleRow(
                    QStringLiteral("system-notifications"), QStringLiteral("Hiện thông báo trên máy tính"),
                    s.systemNotifications(), true,
                    QStringLiteral("Khi app đang mở hoặc thu nhỏ, báo ở góc màn hình khi có tin mới")));
            for (NotificationKind kind : notificationKinds) {
                // Until the preferences arrive each kind is drawn switched on but disabled. The
                // `!loaded ||` also stops prefs.value() from being read when there is no value.
                const bool loaded = prefs.hasValue();
                group.rows.push_back(makeToggleRow(notificationRowKey(kind), settings::notificationKindLabel(kind),
                                               !loaded || settings::notificationPref(prefs.value(), kind), loaded));
            }
        }
        groups.push_back(std::move(group));
    }

    const AsyncValue<std::optional<QString>> preferredVoice = container->read(storyPreferredVoiceProvider);
    const AsyncValue<QList<StoryVoice>> voices = container->read(storyVoicesProvider);
    // The preferred voice and the voice list load separately, so either may be missing; it is then
    // passed as no preference or as an empty list. The terms row has an empty value and therefore
    // shows the arrow alone.
    groups.push_back(
        {QStringLiteral("other"), QStringLiteral("KHÁC"),
         {
             makeValueRow(QStringLiteral("cache"), QStringLiteral("Dung lượng bộ nhớ đệm"),
                      bytesOrEllipsis(container->read(imageCacheSizeProvider)), QStringLiteral("Ảnh bìa, ảnh xem trước")),
             makeValueRow(QStringLiteral("story-voice"), QStringLiteral("Giọng đọc truyện ưu tiên"),
                      storyVoicePrefLabel(preferredVoice.showsData() ? preferredVoice.value() : std::optional<QString>(),
                                          voices.hasValue() ? voices.value() : QList<StoryVoice>())),
             makeValueRow(QStringLiteral("version"), QStringLiteral("Phiên bản app"), container->read(appVersionLabelProvider)),
             makeValueRow(QStringLiteral("terms"), QStringLiteral("Điều khoản và quyền riêng tư"), QString()),
         }});

    // Replaced in one step at the end, so a call to groups() or row() made during the build sees
    // the previous complete rows and not a partial list.
    m_groups = std::move(groups);
}

// Makes new maps on each call, so QML holds copies and nothing that points into m_groups, which
// the next rebuild replaces.
QVariantList SettingsBodyState::groups() const {
    QVariantList list;
    for (const SettingsGroupView& group : m_groups) {
        QVariantList rows;
        for (const SettingsRowView& row : group.rows)
            rows.append(row.toMap());
        list.append(QVariantMap{
            {QStringLiteral("key"), group.key}, {QStringLiteral("title"), group.title}, {QStringLiteral("rows"), rows}});
    }
    return list;
}

// The first match wins across all groups, so a key must be unique on the whole page and not just
// within its group. The result is a copy, which stays usable when a rebuild replaces m_groups
// during a wait.
std::optional<SettingsRowView> SettingsBodyState::row(const QString& key) const {
    for (const SettingsGroupView& group : m_groups) {
        for (const SettingsRowView& row : group.rows) {
            if (row.key == key)
                return row;
        }
    }
    return std::nullopt;
}

// Handlers may get here after a long wait, so the text is dropped once the screen is no longer
// mounted. The signal goes out before the host is looked up and does not depend on it.
void SettingsBodyState::showMessage(const QString& text) {
    if (!m_screen.mounted())
        return;
    emit messageShown(text);
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(m_screen.view()))
        snacks->show(text, snackMs);
}

// Starts tapRow() without waiting for it. An exception that escapes is logged with the row's key
// and not shown to the user. The error callback captures the key and not this, so it does not need
// the object to be alive.
void SettingsBodyState::tap(const QString& key) {
    spawn(tapRow(key), [] {}, [key](std::exception_ptr error) {
        logThrottled(QStringLiteral("settings.tap"), key + QStringLiteral(": ") + describeException(error));
    });
}

// Failures end in the log as in tap(), so a handler that wants the user to know must catch the
// error itself, as toggleNotification() does.
void SettingsBodyState::toggle(const QString& key, bool value) {
    spawn(toggleRow(key, value), [] {}, [key](std::exception_ptr error) {
        logThrottled(QStringLiteral("settings.toggle"), key + QStringLiteral(": ") + describeException(error));
    });
}

void SettingsBodyState::back() {
    if (Router* router = m_screen.router())
        router->popOrGo(QStringLiteral("/tai-khoan"));
}

// Takes the key by value so that the coroutine owns it while it waits; a reference could dangle
// once the caller returns.
QCoro::Task<> SettingsBodyState::tapRow(QString key) {
    // A key that is not on the page ends here, for example "location" after the downloads group
    // has disappeared.
    const std::optional<SettingsRowView> shown = row(key);
    ProviderContainer* container = m_screen.container();
    if (!shown || !container)
        co_return;
    // A tap asks for the opposite of what the row shows: a checked row leads to toggleRow(key,
    // false).
    if (shown->toggle) {
        if (shown->enabled)
            co_await toggleRow(key, !shown->checked);
        co_return;
    }
    // A copy held by the coroutine, so the code after a picker closes need not reach through this
    // object, which may be gone by then.
    const ScreenContext screen = m_screen;
    if (key == QStringLiteral("audio")) {
        QCoro::Task<> picking = pickSetting(screen, SettingKeys::preferredAudio, QStringLiteral("Âm thanh ưu tiên"));
        co_await std::move(picking);
    } else if (key == QStringLiteral("quality")) {
        QCoro::Task<> picking = pickSetting(screen, SettingKeys::defaultQuality, QStringLiteral("Chất lượng mặc định"));
        co_await std::move(picking);
    } else if (key == QStringLiteral("metered-ask")) {
        QCoro::Task<> picking = pickSetting(screen, SettingKeys::meteredAskAgain, QStringLiteral("Hỏi lại"));
        co_await std::move(picking);
    } else if (key == QStringLiteral("seek-step")) {
        // The steps are plain numbers and not an enumeration, so enumOptions() cannot list them
        // and the picker is put together here.
        QList<SettingsOption<int>> options;
        for (int step : seekSteps)
            options.append({step, seekStepLabel(step), std::nullopt});
        const int current = container->read(playerGestureSettingsProvider).seekStepSec();
        QCoro::Task<std::optional<int>> picking =
            showSettingsOptions(screen.view(), options, current, QStringLiteral("Bước tua"));
        const std::optional<int> picked = co_await std::move(picking);
        // The container is asked for again because the screen may have gone while the picker was
        // open; the pointer taken at the start is not reused after the wait.
        if (picked && screen.container())
            co_await screen.container()->notifier(appSettingsProvider).set(SettingKeys::gestureSeekStepSec, *picked);
    } else if (key == QStringLiteral("metered-used")) {
        co_await resetMeteredCount();
    } else if (key == QStringLiteral("location")) {
        if (Router* router = screen.router())
            router->go(QStringLiteral("/da-tai"));
    } else if (key == retryRowKey) {
        // Makes the preferences load again; the subscription held by follow() then rebuilds the
        // group with switches or with the retry row.
        container->invalidate(notificationPrefsProvider);
    } else if (key == QStringLiteral("cache")) {
        co_await clearImageCache();
    } else if (key == QStringLiteral("story-voice")) {
        co_await pickPreferredStoryVoice(screen);
    } else if (key == QStringLiteral("terms")) {
        QCoro::Task<> opening = openTermsInBrowser(screen);
        co_await std::move(opening);
    } else if (key == QStringLiteral("version")) {
        if (Router* router = screen.router())
            router->push(QStringLiteral("/cap-nhat"));
    }
}

// The row is looked up again because toggle() can be called with any key, not only from a tap. A
// hidden row, a value row or a disabled switch changes nothing.
QCoro::Task<> SettingsBodyState::toggleRow(QString key, bool value) {
    ProviderContainer* container = m_screen.container();
    const std::optional<SettingsRowView> shown = row(key);
    if (!container || !shown || !shown->toggle || !shown->enabled)
        co_return;
    // Rows that only store their switch.
    static const std::array<std::pair<QString, const SettingKey<bool>*>, 5> plainSwitches{{
        {QStringLiteral("high-fps"), &SettingKeys::preferHighFrameRate},
        {QStringLiteral("autoplay"), &SettingKeys::autoplayNext},
        {QStringLiteral("skip-intro"), &SettingKeys::skipIntro},
        {QStringLiteral("metered-warning"), &SettingKeys::meteredWarning},
        {QStringLiteral("auto-delete"), &SettingKeys::autoDeleteWatched},
    }};
    // A match ends the function here. Switches that need more than a stored value are left out of
    // the table and handled below.
    for (const auto& [name, setting] : plainSwitches) {
        if (key == name) {
            co_await container->notifier(appSettingsProvider).set(*setting, value);
            co_return;
        }
    }
    if (key == QStringLiteral("subtitles"))
        co_await toggleSubtitles(value);
    else if (key == QStringLiteral("wifi-only"))
        co_await toggleWifiOnly(value);
    else if (key == QStringLiteral("system-notifications"))
        co_await toggleSystemNotifications(value);
    else {
        // Passes on the position in notificationKinds: the key built for `reply` leads to index 2.
        for (std::size_t i = 0; i < notificationKinds.size(); ++i) {
            if (key == notificationRowKey(notificationKinds[i]))
                co_await toggleNotification(int(i), value);
        }
    }
}

// The switch is part of the subtitle style and not a plain app setting, so it has its own save
// function. The container is dereferenced unchecked because toggleRow() has just tested it, with
// no wait in between.
QCoro::Task<> SettingsBodyState::toggleSubtitles(bool show) {
    co_await saveSubtitleShow(*m_screen.container(), show);
}

QCoro::Task<> SettingsBodyState::toggleWifiOnly(bool on) {
    ProviderContainer* container = m_screen.container();
    // Fetched before the first wait, so the code after it needs neither the container nor this
    // object.
    const WifiOnlyApplier apply = container->read(wifiOnlyApplierProvider);
    // Stored before it is applied; if storing fails, the exception leaves the function and the
    // downloads are not touched.
    co_await container->notifier(appSettingsProvider).set(SettingKeys::wifiOnlyDownloads, on);
    try {
        co_await apply(on);
    } catch (...) {
        // The queue picks the setting up when it next starts.
    }
}

QCoro::Task<> SettingsBodyState::toggleSystemNotifications(bool on) {
    ProviderContainer* container = m_screen.container();
    // A QPointer becomes null when the object is destroyed, so it is tested after each wait before
    // any member is used.
    const QPointer<SettingsBodyState> self(this);
    co_await container->notifier(appSettingsProvider).set(SettingKeys::systemNotifications, on);
    // Switching off needs no permission, and once the page's state is gone the question is not
    // asked.
    if (!on || !self)
        co_return;
    const bool granted = co_await requestSystemNotificationPermission(*container);
    // A refusal does not undo the setting: it stays on, and the message tells the user where to
    // allow notifications.
    if (!granted && self)
        self->showMessage(permissionMessage);
}

// `kindIndex` must be a valid position in notificationKinds, as the array access is unchecked; the
// loop in toggleRow() guarantees it.
QCoro::Task<> SettingsBodyState::toggleNotification(int kindIndex, bool on) {
    ProviderContainer* container = m_screen.container();
    const QPointer<SettingsBodyState> self(this);
    // The shared pointer keeps the controller alive until set() finishes, even if the provider
    // lets go of it during the call. The static cast fits because notificationPrefsProvider is
    // declared for exactly this controller type.
    const std::shared_ptr<settings::NotificationPrefsController> prefs = std::static_pointer_cast<
        settings::NotificationPrefsController>(container->notifier(notificationPrefsProvider).shared_from_this());
    try {
        co_await prefs->set(notificationKinds[std::size_t(kindIndex)], on);
    } catch (...) {
        // Only the message is left to do, since set() is declared to restore the earlier
        // preferences itself. If the page has closed meanwhile, the failure passes silently.
        if (self)
            self->showMessage(prefsFailedMessage);
    }
}

QCoro::Task<> SettingsBodyState::resetMeteredCount() {
    const ScreenContext screen = m_screen;
    QCoro::Task<bool> asking = showKxConfirmDialog(screen.view(), QStringLiteral("Đặt lại số đếm dữ liệu?"),
                                                   QStringLiteral("Số dữ liệu di động đã dùng tháng này về 0 GB."),
                                                   QStringLiteral("Đặt lại"));
    const bool confirmed = co_await std::move(asking);
    // Taken after the dialog and not before, because the screen may have closed while the question
    // was open. Declining and a missing container both leave the count alone.
    ProviderContainer* container = screen.container();
    if (!confirmed || !container)
        co_return;
    try {
        co_await container->read(monthlyDataUsageProvider)->reset();
    } catch (...) {
        co_return;  // the count stays as shown
    }
    // The reset changes the stored count without the provider noticing, so it has to be told to
    // read again. The row then follows through its subscription.
    container->invalidate(monthlyMeteredUsageProvider);
}

QCoro::Task<> SettingsBodyState::clearImageCache() {
    const ScreenContext screen = m_screen;
    const QPointer<SettingsBodyState> self(this);
    QCoro::Task<bool> asking = showKxConfirmDialog(
        screen.view(), QStringLiteral("Xóa bộ nhớ đệm?"),
        QStringLiteral("Ảnh bìa và ảnh xem trước sẽ tải lại khi cần. Phim đã tải không bị xóa."), QStringLiteral("Xóa"),
        {.destructive = true});
    const bool confirmed = co_await std::move(asking);
    ProviderContainer* container = screen.container();
    if (!confirmed || !container)
        co_return;
    // Held as a shared pointer so that the service outlives the wait for clear().
    const std::shared_ptr<ImageCacheService> service = container->read(imageCacheServiceProvider);
    try {
        co_await service->clear();
    } catch (...) {
        if (self)
            self->showMessage(QStringLiteral("Không xóa được bộ nhớ đệm"));
    }
    // Reached after a failure too: a clear that stopped partway may have removed some images, so
    // the size is read again either way.
    container->invalidate(imageCacheSizeProvider);
}

}  // namespace kx
