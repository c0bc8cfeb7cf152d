// Where the app must not sell VIP: the page that points to the service's website
// instead, and the address it may open there.
#pragma once

#include "core/links/safe_links.h"
#include "platform/provider/provider.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// The service's VIP web page; empty in this build.
extern const Provider<QString> vipWebUrlProvider;
// Opens an address in an outside application.
extern const Provider<UrlLauncher> vipWebLauncherProvider;

// The configured address when it is a plain HTTPS address (no user information, no port
// but 443); none otherwise.
std::optional<QUrl> vipWebUri(const QString& configured);

class VipWebOnlyState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool actionShown READ actionShown NOTIFY changed)
    // This host must not sell VIP: the buy and payment pages show the web notice.
    Q_PROPERTY(bool purchaseHidden READ purchaseHidden NOTIFY viewChanged)

public:
    explicit VipWebOnlyState(QObject* parent = nullptr) : ScreenViewState(parent) {}

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);
    // "Mở trang VIP trên web"; whether it opened is not reported.
    Q_INVOKABLE void openWeb();
    // Pops, else home.
    Q_INVOKABLE void back();

    bool actionShown() const { return m_address.has_value(); }
    bool purchaseHidden() const;

signals:
    void changed();

private:
    ProviderContainer* m_container = nullptr;
    std::optional<QUrl> m_address;
};

}  // namespace kx
