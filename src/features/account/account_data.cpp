/*
 * Supplies the account page with its texts, data and actions. Stateless functions turn the VIP
 * status, the user and the version into what is displayed, and a provider for each section loads
 * that section's data while it is watched. AccountActions builds the tool links, reloads the page
 * and signs out. A reload invalidates the section providers, but the VIP status belongs to the
 * session controller and is refreshed through it.
 */
#include "features/account/account_data.h"

#include "core/config/app_config_provider.h"
#include "core/config/config_features_provider.h"
#include "core/device/device_identity.h"
#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "features/account/licenses/account_licenses.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/icons/kx_icons.h"
#include "ui/licenses/licenses_page.h"
#include "ui/screen_context.h"

#include <algorithm>

namespace kx {

// The return after the switch serves none and any value outside the enumeration. Leaving out a
// default label lets compilers warn when a new action is not handled.
QString toString(VipAction action) {
    switch (action) {
    case VipAction::renew:
        return QStringLiteral("VipAction.renew");
    case VipAction::buy:
        return QStringLiteral("VipAction.buy");
    case VipAction::none:
        break;
    }
    return QStringLiteral("VipAction.none");
}

// On iOS the note says that VIP is managed on the web; on other systems it says that buying in the
// app will open soon.
QString paymentsClosedNoteForPlatform(HostOs os) {
    return os == HostOs::ios ? QStringLiteral("Quản lý VIP trên web") : QStringLiteral("Mua VIP trong app sắp mở");
}

// The order of the cases matters: administrator, active VIP, never had VIP, expired. The expiry
// date tells the last two apart only because isVip has been ruled out by then.
VipCardModel vipCardModel(const VipStatus& status, bool paymentsEnabled, HostOs os) {
    VipCardModel card;
    // Where purchase is closed the card shows a note instead of a button.
    auto offer = [&](VipAction action) {
        if (paymentsEnabled) {
            card.action = action;
        } else {
            card.action = VipAction::none;
            card.note = paymentsClosedNoteForPlatform(os);
        }
    };
    // Comes first, so an administrator who also has VIP gets this card. It returns without an
    // offer, leaving action and note at the model's defaults.
    if (status.isSuperadmin) {
        card.headline = QStringLiteral("Quản trị viên");
        card.detail = QStringLiteral("Xem mọi phim, không giới hạn hạn dùng");
        return card;
    }
    if (status.isVip) {
        // A negative daysLeft is shown as 0 days while the status still says VIP. Without an
        // expiry date the card keeps only this headline.
        card.headline = QStringLiteral("Còn ") + QString::number(std::max<qint64>(0, status.daysLeft)) +
                        QStringLiteral(" ngày");
        if (status.expiresAt)
            card.detail = QStringLiteral("Hết hạn ") + formatDateVi(*status.expiresAt);
        offer(VipAction::renew);
        return card;
    }
    if (!status.expiresAt) {
        card.headline = QStringLiteral("Chưa có VIP");
        // On iOS with purchase closed the text says what a VIP account can do and leaves out the
        // invitation to buy.
        card.detail = os == HostOs::ios && !paymentsEnabled
                          ? QStringLiteral("Tài khoản VIP xem được phim 4K và tải về xem offline")
                          : QStringLiteral("Mua VIP để xem phim 4K và tải về xem offline");
        offer(VipAction::buy);
        return card;
    }
    // Only a status with an expiry date gets this far, so reading the date below needs no check.
    card.headline = QStringLiteral("Đã hết hạn");
    card.detail = QStringLiteral("Hết hạn ") + formatDateVi(*status.expiresAt);
    offer(VipAction::buy);
    return card;
}

// All values come from one source: with a shop answer the user's own tuvi and linhthach are
// ignored, never mixed in. Until there is one, the user's values are shown and the realm is none.
RealmView RealmView::from(const AppUser& user, const std::optional<ShopMe>& shop) {
    if (!shop)
        return RealmView{user.tuvi, user.linhthach, std::nullopt};
    return RealmView{shop->tuvi, shop->linhthach, shop->realm};
}

// Version "1.2.0" with build 34 gives "1.2.0 (34)", and with build 0 just "1.2.0". An empty
// version gives an empty label whatever the build number.
QString appVersionLabel(const QString& version, int buildNumber) {
    if (version.isEmpty())
        return {};
    if (buildNumber < 1)
        return version;
    return version + QStringLiteral(" (") + QString::number(buildNumber) + QLatin1Char(')');
}

const Provider<ConfigLimits> accountLimitsProvider("accountLimitsProvider", [](Ref& ref) {
    const AsyncValue<LoadedConfig> state = ref.watch(appConfigProvider);
    // Without a loaded configuration the default limits apply, so watchers need no loading or
    // error case of their own.
    return state.hasValue() ? state.value().config.limits : ConfigLimits{};
});

// The default switches while no configuration is loaded: offline stays off here, unlike
// the download engine's own default.
const Provider<ConfigFeatures> accountFeaturesProvider("accountFeaturesProvider", [](Ref& ref) {
    return ref.watch(configFeaturesProvider).value_or(ConfigFeatures{});
});

// Each section has a provider of its own, so one failed request leaves the other sections' data
// alone. AccountActions::refresh names these providers one by one; a new one is reloaded there
// only if it is added.
const FutureProvider<NotificationPage> accountNotificationsProvider(
    "accountNotificationsProvider", [](Ref& ref) { return ref.watch(notificationRepositoryProvider)->list(1); },
    ProviderLifetime::autoDispose);

const FutureProvider<HistoryPage> accountHistoryProvider(
    "accountHistoryProvider", [](Ref& ref) { return ref.watch(historyRepositoryProvider)->list(12, 1); },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<PaymentOrder>> accountPaymentsProvider(
    "accountPaymentsProvider", [](Ref& ref) { return ref.watch(paymentRepositoryProvider)->history(); },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<FavoriteItem>> accountFavoritesProvider(
    "accountFavoritesProvider", [](Ref& ref) { return ref.watch(favoriteRepositoryProvider)->list(); },
    ProviderLifetime::autoDispose);

const FutureProvider<ShopMe> accountShopMeProvider(
    "accountShopMeProvider", [](Ref& ref) { return ref.watch(shopRepositoryProvider)->me(); },
    ProviderLifetime::autoDispose);

const Provider<QString> appVersionLabelProvider("appVersionLabelProvider", [](Ref& ref) -> QString {
    // An unreadable identity ends as an empty label, the same result as an empty version, so
    // readers have one case to handle.
    try {
        const DeviceIdentity identity = ref.watch(deviceIdentityProvider);
        return appVersionLabel(identity.appVersion(), identity.buildNumber());
    } catch (...) {
        return {};  // the identity could not be read
    }
});

namespace hub {

const FutureProvider<QList<AuthDevice>> accountDevicesProvider(
    "accountDevicesProvider", [](Ref& ref) { return ref.watch(authRepositoryProvider)->devices(); },
    ProviderLifetime::autoDispose);

// The current device comes first, then devices with a last-seen time from newest to oldest, then
// those without one. For example A (no time), B (Monday), C (current), D (Tuesday) becomes C, D,
// B, A.
QList<AuthDevice> sortDevices(QList<AuthDevice> devices) {
    std::stable_sort(devices.begin(), devices.end(), [](const AuthDevice& a, const AuthDevice& b) {
        if (a.current != b.current)
            return a.current;
        if (a.lastSeenAt.has_value() != b.lastSeenAt.has_value())
            return a.lastSeenAt.has_value();
        // Here both devices have a time or neither has. Equal or missing times compare as false
        // both ways, which std::stable_sort requires and which keeps their incoming order.
        return a.lastSeenAt && *a.lastSeenAt > *b.lastSeenAt;
    });
    return devices;
}

}  // namespace hub

// Without a router the call does nothing. A pushed page leaves the account page beneath it to go
// back to; a replaced one does not.
void accountOpen(const ScreenContext& context, const QString& route) {
    Router* router = context.router();
    if (!router)
        return;
    // Sections of the main shell take the place of the account page.
    if (route == u"/da-tai" || route == u"/tu-bao-cac")
        router->replace(route);
    else
        router->push(route);
}

namespace {

// Built on first use and kept until the program ends, so the returned reference stays valid.
const QString& updateIcon() {
    static const QString icon = strokeSvg(u"<path d=\"M20 12a8 8 0 11-2.3-5.6M20 4v5h-5\"/>", true, true);
    return icon;
}

const QString& documentIcon() {
    static const QString icon = strokeSvg(u"<path d=\"M6 3h9l4 4v14H6zM14 3v5h5M9 13h7M9 17h5\"/>", true, true);
    return icon;
}

}  // namespace

QList<AccountLink> AccountActions::toolLinks(const ScreenContext& context) {
    QString version;
    if (ProviderContainer* container = context.container())
        version = container->read(appVersionLabelProvider);
    // The first two links carry a route, the last a callback. The callback copies the context
    // because it runs after this function has returned. The version is read once here, so a list
    // already built does not follow later changes.
    return {
        AccountLink{QStringLiteral("Đo tốc độ mạng"), KxIcons::signal(), QString(), QStringLiteral("/do-toc-do"), {}},
        AccountLink{QStringLiteral("Cập nhật ứng dụng"), updateIcon(), version, QStringLiteral("/cap-nhat"), {}},
        AccountLink{QStringLiteral("Giấy phép mã nguồn mở"), documentIcon(), QString(), std::nullopt,
                    [context] { openLicenses(context); }},
    };
}

void AccountActions::openLicenses(const ScreenContext& context) {
    registerAccountLicenses();
    // An empty label means that the version is unknown, so the page is given none instead of empty
    // text.
    std::optional<QString> version;
    if (ProviderContainer* container = context.container()) {
        const QString label = container->read(appVersionLabelProvider);
        if (!label.isEmpty())
            version = label;
    }
    showLicensePage(context.router(), version);
}

// The sections are invalidated before the VIP request, so its failure cannot keep them from
// reloading. The task ends with the VIP refresh and does not wait for the sections to load.
QCoro::Task<> AccountActions::refresh(ProviderContainer& container) {
    container.invalidate(accountShopMeProvider);
    container.invalidate(hub::accountDevicesProvider);
    container.invalidate(accountFavoritesProvider);
    container.invalidate(accountPaymentsProvider);
    container.invalidate(accountHistoryProvider);
    container.invalidate(accountNotificationsProvider);
    try {
        // The container is held by reference and is last used here, before the coroutine's first
        // wait.
        QCoro::Task<std::optional<VipStatus>> vip = container.notifier(sessionControllerProvider).refreshVip();
        co_await std::move(vip);
    } catch (...) {
        // The hub keeps the last VIP status.
        logThrottled(QStringLiteral("account.refresh.vip"), QStringLiteral("Làm mới VIP lỗi"));
    }
}

// The context is taken by value so that it lives in the coroutine frame while the dialog is open.
QCoro::Task<> AccountActions::logout(ScreenContext context) {
    ConfirmOptions options;
    options.destructive = true;
    QCoro::Task<bool> asking =
        showKxConfirmDialog(context.view(), QStringLiteral("Đăng xuất khỏi máy này?"),
                            QStringLiteral("Bạn cần đăng nhập lại để xem phim."), QStringLiteral("Đăng xuất"), options);
    const bool confirmed = co_await std::move(asking);
    // The container is looked up after the dialog closes, because the screen may have gone while
    // the question stood open.
    if (!confirmed || !context.container())
        co_return;
    // The route guard takes the user to the sign-in page afterwards.
    QCoro::Task<> signingOut = context.container()->notifier(sessionControllerProvider).logout();
    // Unlike in refresh, a failure here is not caught and reaches whoever awaits the task.
    co_await std::move(signingOut);
}

}  // namespace kx
