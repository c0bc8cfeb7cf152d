/*
 * Turns account models into the ready-made texts the hub's cards bind to, and carries out their
 * taps. The `of` functions build each view value in one go, so QML has no wording or fallback to
 * decide. Taps come back through `AccountLinks::activate` for link rows and `AccountCards` for the
 * rest; both look up the `ScreenContext` from the tapped view at that moment and keep none.
 */
#include "features/account/widgets/account_card_views.h"

#include "data/format.h"
#include "features/account/widgets/account_texts.h"
#include "features/account/widgets/confirm_remove_device.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

namespace kx {

AccountUserView AccountUserView::of(const AppUser& user) {
    AccountUserView view;
    const QString name = user.name.trimmed();
    view.name = name.isEmpty() ? QStringLiteral("Tài khoản") : name;
    view.email = user.email;
    // Takes the raw name, not the placeholder: with a blank name the initial comes from the e-mail
    // instead of from "Tài khoản".
    view.initials = accountInitials(user.name, user.email);
    view.avatar = user.avatar;
    view.semanticsLabel = QStringLiteral("Hồ sơ của ") + view.name;
    return view;
}

AccountVipView AccountVipView::of(const VipCardModel& model) {
    AccountVipView view;
    view.label = model.label;
    view.headline = model.headline;
    // The `kx::` is needed because the member of the same name hides the free function inside this
    // class.
    view.desktopHeadline = kx::desktopHeadline(model);
    view.detail = model.detail;
    // Each case fills either the two button labels or the note. The fields left empty tell the
    // view what to leave out.
    switch (model.action) {
    case VipAction::renew:
        view.buttonLabel = QStringLiteral("Gia hạn");
        view.desktopButtonLabel = QStringLiteral("Gia hạn bằng QR");
        break;
    case VipAction::buy:
        view.buttonLabel = QStringLiteral("Mua VIP");
        view.desktopButtonLabel = QStringLiteral("Mua VIP bằng QR");
        break;
    case VipAction::none:
        view.note = model.note.value_or(QString());
        break;
    }
    return view;
}

AccountRealmView AccountRealmView::of(const RealmView& realm) {
    AccountRealmView view;
    view.hasRealm = realm.realm.has_value();
    view.name = realm.realm ? realm.realm->name : QStringLiteral("Tu luyện");
    // Without a realm there is no next threshold, so the line shows the amount alone.
    view.tuviLine = kx::tuviLine(realm.tuvi, realm.realm ? realm.realm->nextAt : std::nullopt);
    view.fraction = kx::fraction(realm);
    view.balance = QStringLiteral("Linh thạch ") + formatThousands(realm.linhthach);
    view.desktopBalance = formatThousands(realm.linhthach) + QStringLiteral(" linh thạch");
    return view;
}

AccountDeviceView AccountDeviceView::of(const AuthDevice& device) {
    AccountDeviceView view;
    view.title = hub::deviceTitle(device);
    view.meta = hub::deviceMeta(device);
    view.current = device.current;
    view.removeLabel = QStringLiteral("Đăng xuất ") + view.title;
    // The whole device travels with the view, though not as a property, so that `removeDevice` can
    // later pass it on for sign-out.
    view.device = device;
    return view;
}

AccountLinks::AccountLinks(QString title, QList<AccountLink> links, QObject* parent)
    : QObject(parent), m_title(std::move(title)), m_links(std::move(links)) {}

QVariantList AccountLinks::rows() const {
    QVariantList rows;
    for (const AccountLink& link : m_links) {
        // `tappable` uses the same two conditions as `activate`, so a row marked tappable has
        // something to run. Rows keep the order of `m_links`, which makes the row number a valid
        // index for `activate`.
        rows.append(QVariant::fromValue(
            AccountLinkView{link.label, link.icon, link.value, bool(link.onTap) || link.route.has_value()}));
    }
    return rows;
}

void AccountLinks::activate(int index, QQuickItem* view) const {
    // The index comes from QML; one outside the list is ignored.
    if (index < 0 || index >= m_links.size())
        return;
    const AccountLink& link = m_links.at(index);
    if (link.onTap)
        link.onTap();
    else if (link.route)
        accountOpen(ScreenContext::of(view), *link.route);
}

void AccountCards::open(QQuickItem* view, const QString& route) const {
    accountOpen(ScreenContext::of(view), route);
}

void AccountCards::back(QQuickItem* view) const {
    if (Router* router = ScreenContext::of(view).router())
        router->popOrGo(QStringLiteral("/tai-khoan"));
}

void AccountCards::removeDevice(QQuickItem* view, const AccountDeviceView& device) const {
    // `confirmRemoveDevice` reports a failed sign-out to the user itself, so this handler gets
    // only what escapes it, such as an exception from the dialog, and just logs it.
    spawn(
        confirmRemoveDevice(ScreenContext::of(view), device.device), [] {},
        [](std::exception_ptr) {
            logThrottled(QStringLiteral("account.device.remove"), QStringLiteral("Đăng xuất thiết bị lỗi"));
        });
}

}  // namespace kx
