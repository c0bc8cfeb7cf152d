/*
 * Supplies the title and the back target for screens that only have a placeholder page. The two
 * free functions work from the route alone: one maps a screen's type name to a title, the other
 * finds the navigation entry above a path. The state object holds a back location and hands it to
 * the router when goBack() is called.
 */
#include "app/coming_soon_page.h"

#include "app/routes.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QHash>

namespace kx {

QString comingSoonTitle(const QString& screen, const QVariantMap& arguments) {
    // Chapter 12 gives "Chương 12". Without the argument the reader falls through to its general
    // title in the table; a value that is not a number reads as 0.
    if (screen == QStringLiteral("StoryReaderScreen") && arguments.contains(QStringLiteral("chapter")))
        return QStringLiteral("Chương ") + QString::number(arguments.value(QStringLiteral("chapter")).toInt());
    static const QHash<QString, QString> titles{
        {QStringLiteral("ShopScreen"), QStringLiteral("Tụ Bảo Các")},
        {QStringLiteral("NotificationsScreen"), QStringLiteral("Thông báo")},
        {QStringLiteral("AccountScreen"), QStringLiteral("Tài khoản")},
        {QStringLiteral("ProfileScreen"), QStringLiteral("Hồ sơ")},
        {QStringLiteral("SettingsScreen"), QStringLiteral("Cài đặt")},
        {QStringLiteral("SecurityScreen"), QStringLiteral("Bảo mật")},
        {QStringLiteral("DevicesScreen"), QStringLiteral("Thiết bị")},
        {QStringLiteral("DonateScreen"), QStringLiteral("Quyên góp")},
        {QStringLiteral("BuyVipScreen"), QStringLiteral("Mua VIP")},
        {QStringLiteral("PaymentHistoryScreen"), QStringLiteral("Lịch sử thanh toán")},
        {QStringLiteral("PaymentScreen"), QStringLiteral("Thanh toán")},
        {QStringLiteral("AppUpdateScreen"), QStringLiteral("Cập nhật ứng dụng")},
        {QStringLiteral("StoryListScreen"), QStringLiteral("Đọc truyện")},
        {QStringLiteral("StoryLibraryScreen"), QStringLiteral("Truyện của tôi")},
        {QStringLiteral("StoryDetailScreen"), QStringLiteral("Truyện")},
        {QStringLiteral("StoryReaderScreen"), QStringLiteral("Đọc truyện")},
        {QStringLiteral("FreeHdListScreen"), QStringLiteral("Velmira HD")},
        {QStringLiteral("FreeHdDetailScreen"), QStringLiteral("Velmira HD")},
        {QStringLiteral("FreeHdWatchScreen"), QStringLiteral("Velmira HD")},
    };
    return titles.value(screen, QStringLiteral("KORVANTA"));
}

QString comingSoonBackLocation(const QString& path) {
    const QString id = Routes::navIdFor(path);
    for (const auto& [navId, navPath] : Routes::navPaths()) {
        // An entry's own path must not be its back target, or the button would lead to the page
        // already showing; "/tai-khoan" therefore gives "/".
        if (navId == id)
            return navPath == path ? QStringLiteral("/") : navPath;
    }
    // Reached when the path's id has no entry in the navigation paths.
    return QStringLiteral("/");
}

void ComingSoonPageState::setBackLocation(const QString& location) {
    if (location == m_backLocation)
        return;
    m_backLocation = location;
    emit backLocationChanged();
}

void ComingSoonPageState::goBack(QQuickItem* view) {
    // A view whose context has no router makes this a no-op.
    if (Router* router = ScreenContext::of(view).router())
        goBack(*router);
}

void ComingSoonPageState::goBack(Router& router) {
    router.popOrGo(m_backLocation);
}

}  // namespace kx
