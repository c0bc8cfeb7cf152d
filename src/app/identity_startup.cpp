#include "app/identity_startup.h"

#include "core/device/device_identity.h"

#include "platform/async/spawn.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickView>

namespace kx {

Q_LOGGING_CATEGORY(lcStartup, "korvanta.startup")

IdentityStartup::IdentityStartup(QQuickView& window, std::shared_ptr<SecureStore> store, OnReady onReady,
                                 std::function<void()> quit, QObject* parent)
    : QObject(parent),
      m_window(&window),
      m_store(std::move(store)),
      m_onReady(std::move(onReady)),
      m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); }) {
    connect(&m_errorState, &StartupErrorState::retryRequested, this, &IdentityStartup::start);
    connect(&m_errorState, &StartupErrorState::quitRequested, this, [this] { m_quit(); });
}

void IdentityStartup::start() {
    QPointer<IdentityStartup> self(this);
    spawn(
        DeviceIdentity::load(m_store),
        [self](DeviceIdentity identity) {
            if (self)
                self->m_onReady(self->m_store, std::move(identity));
        },
        [self](std::exception_ptr error) {
            if (self)
                self->showError(error);
        });
}

void IdentityStartup::showError(const std::exception_ptr& error) {
    m_errorState.showFailure(error);
    // The system's text names what is missing; it never holds a stored value.
    qCWarning(lcStartup).noquote() << "secure store unavailable:" << m_errorState.detail();
    if (m_errorShown || !m_window)
        return;
    m_errorShown = true;
    m_window->setInitialProperties({{QStringLiteral("errorState"), QVariant::fromValue(&m_errorState)}});
    m_window->setSource(QUrl(QString::fromLatin1(errorViewUrl)));
}

}  // namespace kx
