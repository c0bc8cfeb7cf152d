// What the account pages show and do: the configuration's limits and switches, six
// summaries fetched from the service (auto-disposed), the VIP card's model, the
// cultivation view, the "Công cụ" rows, and the hub's actions (refresh, sign-out,
// opening a route, the open-source licences page).
#pragma once

#include "core/config/app_config.h"
#include "core/layout/form_factor.h"
#include "data/models/favorite.h"
#include "data/models/history.h"
#include "data/models/notification.h"
#include "data/models/payment.h"
#include "data/models/shop.h"
#include "data/models/user.h"
#include "data/models/vip.h"
#include "services/session/auth_models.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

class ScreenContext;

// What the VIP card's button does: renew and buy both open "/mua-vip".
enum class VipAction { none, renew, buy };
QString toString(VipAction action);  // "VipAction.renew"

struct VipCardModel {
    QString label = QStringLiteral("VIP");
    QString headline;
    QString detail;  // may be empty
    VipAction action = VipAction::none;
    std::optional<QString> note;  // shown instead of a button where purchase is closed

    friend bool operator==(const VipCardModel&, const VipCardModel&) = default;
};

// The note shown where in-app purchase is closed.
QString paymentsClosedNoteForPlatform(HostOs os = hostOsOf());
VipCardModel vipCardModel(const VipStatus& status, bool paymentsEnabled, HostOs os = hostOsOf());

struct RealmView {
    qint64 tuvi = 0;
    qint64 linhthach = 0;
    std::optional<Realm> realm;

    // Without a shop state the balances come from the user and there is no realm.
    static RealmView from(const AppUser& user, const std::optional<ShopMe>& shop);

    friend bool operator==(const RealmView&, const RealmView&) = default;
};

struct AccountLink {
    QString label;
    QString icon;   // SVG text
    QString value;  // shown at the row's end; empty for none
    std::optional<QString> route;
    std::function<void()> onTap;
};

// The version label: "1.4.2 (57)", or the version alone below build 1; empty without a version.
QString appVersionLabel(const QString& version, int buildNumber);

extern const Provider<ConfigLimits> accountLimitsProvider;
extern const Provider<ConfigFeatures> accountFeaturesProvider;
extern const FutureProvider<NotificationPage> accountNotificationsProvider;
extern const FutureProvider<HistoryPage> accountHistoryProvider;
extern const FutureProvider<QList<PaymentOrder>> accountPaymentsProvider;
extern const FutureProvider<QList<FavoriteItem>> accountFavoritesProvider;
extern const FutureProvider<ShopMe> accountShopMeProvider;
extern const Provider<QString> appVersionLabelProvider;

// The account hub's own view of the signed-in devices; the devices page keeps its own
// list, order and texts.
namespace hub {

extern const FutureProvider<QList<AuthDevice>> accountDevicesProvider;

// This device first, then the most recently seen; a device never seen counts as oldest.
QList<AuthDevice> sortDevices(QList<AuthDevice> devices);

}  // namespace hub

// Opens a route from an account page: the downloads and shop sections replace the
// location (they belong to the main shell), every other route is pushed. Nothing
// without a router.
void accountOpen(const ScreenContext& context, const QString& route);

class AccountActions {
public:
    // "Đo tốc độ mạng", "Cập nhật ứng dụng" (with the version label), "Giấy phép mã nguồn mở".
    static QList<AccountLink> toolLinks(const ScreenContext& context);
    static void openLicenses(const ScreenContext& context);
    // Reloads the six summaries, then the VIP status; a failed VIP refresh is ignored.
    static QCoro::Task<> refresh(ProviderContainer& container);
    // Asks first; on yes signs this device out.
    static QCoro::Task<> logout(ScreenContext context);
};

}  // namespace kx
