// The service's terms page ("Điều khoản và quyền riêng tư"): its address from the
// configuration, opened in the browser on phone and desktop and shown as a QR code on TV.
#pragma once

#include "core/links/safe_links.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

namespace kx {

class ScreenContext;

// The normalised https base followed by "/dieu-khoan"; none when the base is refused.
std::optional<QString> termsUrlFor(const QString& base);

// The terms address from the loaded configuration's base, else the built-in origin.
extern const Provider<std::optional<QString>> termsUrlProvider;
// Opens an address in an outside application.
extern const Provider<UrlLauncher> termsUrlLauncherProvider;

// Opens the address only as a safe https link on its own host; false otherwise, and
// when the opener answers false or fails.
QCoro::Task<bool> openTermsUrl(QString address, UrlLauncher opener);

// The settings row: opens the terms page; when it does not open, a snack bar gives the
// whole address to open elsewhere.
QCoro::Task<> openTermsInBrowser(ScreenContext context);
// The TV row: shows the terms address as a QR code until the dialog closes.
QCoro::Task<> openTermsOnTv(ScreenContext context);
QCoro::Task<> showTvTermsQr(QQuickItem* context, QString address);

// The address without one leading "https://" (exact case).
QString shortUrl(const QString& address);

}  // namespace kx
