// The only way the app opens addresses outside itself. Addresses come from the service,
// the remote configuration or a page, so none is opened blindly: only HTTPS addresses on
// hosts the calling feature allows, and only in the system's browser. Local folders open
// in the file manager only when they are real local directories.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kx {

// Opens an address and answers whether it worked. Features keep theirs in a provider so
// that it can be swapped.
using UrlLauncher = std::function<QCoro::Task<bool>(QUrl)>;

// The parsed address when it is safe to open, else none: HTTPS (any letter case), no user
// information, no port or port 443, and a host that equals an allowed host or is a
// sub-domain of one (compared without case, international names in their ASCII form).
// A null or blank text gives none; an empty list allows nothing.
std::optional<QUrl> parseSafeHttpsUrl(const QString& address, const QStringList& allowedHosts);

// True when the address passed parseSafeHttpsUrl and the launcher opened it; false when
// it was refused (the launcher is not called), the launcher answered false or failed.
QCoro::Task<bool> safeLaunchHttps(QString address, QStringList allowedHosts, UrlLauncher launcher);

// Asks the desktop to open the address in an outside application (the default browser
// for HTTPS); answers whether it accepted. The default launcher of the features.
QCoro::Task<bool> launchExternalApp(QUrl address);

// Opens a local folder in the file manager: the trimmed path must be an existing absolute
// directory, not a network share ("//", two backslashes) nor an address ("://"). Answers
// whether the launcher opened its directory address; false on any refusal or failure.
QCoro::Task<bool> openLocalFolder(QString path, UrlLauncher launcher = &launchExternalApp);

}  // namespace kx
