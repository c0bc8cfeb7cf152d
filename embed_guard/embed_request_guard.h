// Puts every request of a web engine profile, pages and their parts alike (scripts,
// frames, pictures, media, XHR), to a decider object and blocks what it refuses. The
// decider is a QObject with the invokable `bool allowsRequest(QString url, bool mainFrame)`:
// the rule itself stays in the App, which this module does not link.
#pragma once

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>
#include <QtQml/qqmlregistration.h>

class EmbedRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
    QML_ELEMENT
    // The WebEngineProfile guarded; set it before the profile's first load.
    Q_PROPERTY(QObject* profile READ profile WRITE setProfile NOTIFY profileChanged)
    Q_PROPERTY(QObject* decider READ decider WRITE setDecider NOTIFY deciderChanged)

public:
    explicit EmbedRequestGuard(QObject* parent = nullptr);

    QObject* profile() const { return m_profile; }
    void setProfile(QObject* profile);
    QObject* decider() const { return m_decider; }
    void setDecider(QObject* decider);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void profileChanged();
    void deciderChanged();

private:
    QPointer<QObject> m_profile;
    QPointer<QObject> m_decider;
};
