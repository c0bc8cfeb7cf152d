// What the configuration gate shows, and the app-wide services it starts. The splash
// shows only while no configuration has been loaded and no error reported; a reload
// keeps whatever is shown (the error page stays up during a retry). The background-poll
// and system-notification bootstraps start with the gate, the download bootstrap once a
// configuration is loaded, the realtime controller once one is loaded and a user is
// signed in; those two wait for the first page to be on screen. What the gate starts
// lives on when the gate stops asking for it.
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ConfigGateState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int phase READ phase NOTIFY phaseChanged)
    // Why no configuration could be loaded: one line per address tried.
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY errorDetailChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

public:
    enum Phase { Splash, Error, Data };
    Q_ENUM(Phase)

    explicit ConfigGateState(QObject* parent = nullptr);
    // Tests hand in their own container.
    ConfigGateState(ProviderContainer& container, QObject* parent = nullptr);

    int phase() const { return m_phase; }
    QString errorDetail() const { return m_errorDetail; }
    QString errorTitle() const { return QStringLiteral("Không kết nối được máy chủ"); }
    QString errorMessage() const { return QStringLiteral("Kiểm tra kết nối mạng rồi thử lại."); }
    QString retryLabel() const { return QStringLiteral("Thử lại"); }

    // Loads the configuration again; the error stays shown meanwhile.
    Q_INVOKABLE void retry();

signals:
    void phaseChanged();
    void errorDetailChanged();

private:
    void attach(ProviderContainer* container);
    void update();

    ProviderContainer* m_container = nullptr;
    ProviderSubscription m_config;
    ProviderSubscription m_session;
    ProviderSubscription m_backgroundPoll;
    ProviderSubscription m_systemNotify;
    ProviderSubscription m_vipNotices;
    ProviderSubscription m_downloads;
    ProviderSubscription m_realtime;
    bool m_firstPageShown = false;
    int m_phase = Splash;
    QString m_errorDetail;
};

}  // namespace kx
