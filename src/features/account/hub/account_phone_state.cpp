/*
 * Turns the values of many providers into the plain properties the phone page binds to. open()
 * binds the screen and subscribes, and those notifications lead to rebuild(), which reads
 * everything again instead of patching the part that changed and then emits one changed() for all
 * properties. The taps either open a route or start a coroutine through spawn(), whose failures
 * are logged and not shown from here. open() has to succeed first, because rebuild(), refresh()
 * and the retry do nothing without the container it finds.
 */
#include "features/account/hub/account_phone_state.h"

#include "core/player/subtitle_style_controller.h"
#include "data/repositories/story_providers.h"
#include "features/account/account_data.h"
#include "features/account/hub/account_hub_cards.h"
#include "services/settings/app_settings.h"
#include "features/account/settings/setting_picker.h"
#include "features/account/settings/subtitle_show_switch.h"
#include "features/account/widgets/account_card_views.h"
#include "services/session/session_controller.h"
#include "services/settings/story_voice_pref.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "ui/icons/kx_icons.h"

namespace kx {

namespace {

// Prefixes the log key, so a failed refresh is logged, and throttled, under "account.refresh",
// apart from the other actions.
void logFailure(const QString& what, std::exception_ptr error) {
    logThrottled(QStringLiteral("account.") + what, describeException(error));
}

// "25 phim" once the summary has data, else nothing.
template <typename T>
QString countValue(const AsyncValue<QList<T>>& value, const QString& unit) {
    // A loaded but empty list still yields "0 phim"; the blank text is kept for a summary that has
    // no value yet.
    return value.hasValue() ? QString::number(value.value().size()) + unit : QString();
}

}  // namespace

AccountPhoneState::AccountPhoneState(QObject* parent) : ScreenViewState(parent) {}

AccountPhoneState::~AccountPhoneState() = default;

void AccountPhoneState::open() {
    // A bound screen means the subscriptions exist, so a second call must stop here or each change
    // would run rebuild() twice. A call that finds no container leaves nothing subscribed and can
    // be repeated later.
    if (m_screen.container())
        return;
    m_screen = screen();
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    // The new value is ignored because rebuild() reads each provider itself. The lambda captures
    // this, so the subscriptions have to stay owned by this object in m_subs.
    const auto again = [this](const auto&) { rebuild(); };
    followAccountHubCards(*container, m_subs, [this] { rebuild(); });
    m_subs.push_back(container->listen(accountFavoritesProvider, again));
    m_subs.push_back(container->listen(accountPaymentsProvider, again));
    m_subs.push_back(container->listen(hub::accountDevicesProvider, again));
    m_subs.push_back(container->listen(accountLimitsProvider, again));
    m_subs.push_back(container->listen(appSettingsValueProvider, again));
    m_subs.push_back(container->listen(subtitleStyleProvider, again));
    m_subs.push_back(container->listen(storyPreferredVoiceProvider, again));
    m_subs.push_back(container->listen(storyVoicesProvider, again));
    m_subs.push_back(container->listen(appVersionLabelProvider, again));
    // Fills the properties for the first time, with whatever the providers hold at this moment.
    rebuild();
}

void AccountPhoneState::rebuild() {
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    // The cards are computed afresh as one map, so nothing from an earlier session or switch
    // setting lingers in them.
    m_cards = accountHubCards(*container);
    const ConfigFeatures features = container->read(accountFeaturesProvider);

    // The order of this list is the order handed to AccountLinks. The offline row is appended
    // between the stories and the payments only when its switch is on, which is why the rest is
    // appended in steps.
    QList<AccountLink> activity{
        {QStringLiteral("Lịch sử xem"), KxIcons::history(), QString(), QStringLiteral("/lich-su-xem"), {}},
        {QStringLiteral("Yêu thích"), KxIcons::heart(),
         countValue(container->read(accountFavoritesProvider), QStringLiteral(" phim")), QStringLiteral("/yeu-thich"), {}},
        {QStringLiteral("Truyện đã đọc và yêu thích"), KxIcons::book(), QString(), QStringLiteral("/truyen/cua-toi"), {}},
    };
    if (features.offline)
        activity.append({QStringLiteral("Đã tải"), KxIcons::download(), QString(), QStringLiteral("/da-tai"), {}});
    activity.append({QStringLiteral("Lịch sử thanh toán"), KxIcons::card(),
                     countValue(container->read(accountPaymentsProvider), QStringLiteral(" giao dịch")),
                     QStringLiteral("/lich-su-thanh-toan"), {}});
    activity.append({QStringLiteral("Hồ sơ, đổi mật khẩu"), KxIcons::user(), QString(), QStringLiteral("/ho-so"), {}});
    activity.append({QStringLiteral("Bảo mật"), KxIcons::shield(), QString(), QStringLiteral("/bao-mat"), {}});
    activity.append({QStringLiteral("Cài đặt"), KxIcons::settings(), QStringLiteral("thông báo, nơi lưu"),
                     QStringLiteral("/cai-dat"), {}});
    // The counts are part of the rows, so the whole object is replaced. deleteLater() keeps the
    // old one alive until control is back in the event loop, after changed() has told bindings to
    // read the new pointer; a direct delete would leave them holding a dead object in between.
    if (m_activity)
        m_activity->deleteLater();
    m_activity = new AccountLinks(QStringLiteral("Hoạt động của tôi"), activity, this);
    // Built once and kept, since these rows take only the screen and none of the values read here.
    // It therefore has to come after open() has set m_screen.
    if (!m_tools)
        m_tools = new AccountLinks(QStringLiteral("Công cụ"), AccountActions::toolLinks(m_screen), this);

    const AsyncValue<QList<AuthDevice>> devices = container->read(hub::accountDevicesProvider);
    m_deviceRows.clear();
    // A value wins over an error or a reload in progress, so a list already at hand stays visible
    // while it is asked again or when that fails.
    if (devices.hasValue()) {
        const QList<AuthDevice> sorted = hub::sortDevices(devices.value());
        for (const AuthDevice& device : sorted)
            m_deviceRows.append(QVariant::fromValue(AccountDeviceView::of(device)));
        m_devicesView = QStringLiteral("rows");
        // With two devices and a limit of three this gives "2 / 3 ›". The limit comes from another
        // provider, which is why open() listens to that one too.
        m_devicesCount = QString::number(sorted.size()) + QStringLiteral(" / ") +
                         QString::number(container->read(accountLimitsProvider).maxDevices) + QStringLiteral(" ›");
    } else {
        // An error that is being retried counts as loading, so the error view gives way as soon as
        // a retry starts. The rows were cleared above and stay empty in both cases.
        m_devicesView = devices.hasError() && !devices.isLoading() ? QStringLiteral("error") : QStringLiteral("loading");
        m_devicesCount = QStringLiteral("› ");
    }
    m_tvLink = features.tvLogin;

    const AppSettings settings = container->read(appSettingsValueProvider);
    m_audioLabel = label(settings.preferredAudio());
    // Taken as on while the saved style loads.
    const AsyncValue<SubtitleStyle> style = container->read(subtitleStyleProvider);
    m_subtitlesOn = style.hasValue() ? style.value().show : true;
    const AsyncValue<std::optional<QString>> preferred = container->read(storyPreferredVoiceProvider);
    const AsyncValue<QList<StoryVoice>> voices = container->read(storyVoicesProvider);
    // Both inputs may still be missing: no preference and an empty voice list are passed then, and
    // the label is worked out again when either provider reports.
    m_voiceLabel = storyVoicePrefLabel(preferred.showsData() ? preferred.value() : std::optional<QString>(),
                                       voices.hasValue() ? voices.value() : QList<StoryVoice>());
    m_versionLabel = container->read(appVersionLabelProvider);
    // Emitted last, so a binding that reads several properties sees them all from the same pass.
    emit changed();
}

void AccountPhoneState::refresh() {
    ProviderContainer* container = m_screen.container();
    // The flag stops a second pull from starting another refresh while one runs.
    if (!container || m_refreshing)
        return;
    m_refreshing = true;
    emit changed();
    // The refresh may outlive this object, so the callbacks hold a guarded pointer and do nothing
    // once it is gone.
    QPointer<AccountPhoneState> self(this);
    const auto done = [self] {
        if (self) {
            self->m_refreshing = false;
            emit self->changed();
        }
    };
    // Both outcomes run done; without it on the failure path, refreshing would stay true and block
    // later pulls.
    spawn(AccountActions::refresh(*container), done, [done](std::exception_ptr error) {
        logFailure(QStringLiteral("refresh"), error);
        done();
    });
}

void AccountPhoneState::logout() {
    // The callbacks capture nothing, so they can run even if signing out has already destroyed
    // this page.
    spawn(AccountActions::logout(m_screen), [] {}, [](std::exception_ptr error) { logFailure(QStringLiteral("logout"), error); });
}

void AccountPhoneState::openDevices() {
    accountOpen(m_screen, QStringLiteral("/thiet-bi"));
}

void AccountPhoneState::retryDevices() {
    // Only drops the provider's state; the subscription made in open() brings the new state back
    // through rebuild().
    if (ProviderContainer* container = m_screen.container())
        container->invalidate(hub::accountDevicesProvider);
}

void AccountPhoneState::openTvLogin() {
    accountOpen(m_screen, QStringLiteral("/xac-nhan-tv"));
}

// Kept apart from pickAudio() so that a caller can await the end of the choice and receive its
// exception, while pickAudio() starts it and logs the failure.
QCoro::Task<> AccountPhoneState::pickAudioFlow() {
    if (m_screen.container())
        co_await pickSetting(m_screen, SettingKeys::preferredAudio, QStringLiteral("Âm thanh ưu tiên"));
}

void AccountPhoneState::pickAudio() {
    spawn(pickAudioFlow(), [] {}, [](std::exception_ptr error) { logFailure(QStringLiteral("audio"), error); });
}

// Leaves m_subtitlesOn alone: the property follows the saved style through rebuild(), so a failed
// save does not leave the switch showing a value that was not stored.
QCoro::Task<> AccountPhoneState::setSubtitlesFlow(bool show) {
    if (ProviderContainer* container = m_screen.container())
        co_await saveSubtitleShow(*container, show);
}

void AccountPhoneState::setSubtitles(bool show) {
    spawn(setSubtitlesFlow(show), [] {}, [](std::exception_ptr error) { logFailure(QStringLiteral("subtitles"), error); });
}

void AccountPhoneState::pickVoice() {
    spawn(pickPreferredStoryVoice(m_screen), [] {}, [](std::exception_ptr error) { logFailure(QStringLiteral("voice"), error); });
}

}  // namespace kx
