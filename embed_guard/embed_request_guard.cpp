#include "embed_request_guard.h"

#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

EmbedRequestGuard::EmbedRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void EmbedRequestGuard::setProfile(QObject* profile) {
    if (profile == m_profile)
        return;
    if (auto* old = qobject_cast<QQuickWebEngineProfile*>(m_profile.data()))
        old->setUrlRequestInterceptor(nullptr);
    m_profile = profile;
    if (auto* guarded = qobject_cast<QQuickWebEngineProfile*>(profile))
        guarded->setUrlRequestInterceptor(this);
    emit profileChanged();
}

void EmbedRequestGuard::setDecider(QObject* decider) {
    if (decider == m_decider)
        return;
    m_decider = decider;
    emit deciderChanged();
}

void EmbedRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Profiles call it on the UI thread, where the decider lives. Without one, or when
    // the call fails, nothing passes.
    bool allowed = false;
    if (m_decider) {
        const QString url = info.requestUrl().toString(QUrl::FullyEncoded);
        const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (!QMetaObject::invokeMethod(m_decider, "allowsRequest", Qt::DirectConnection, Q_RETURN_ARG(bool, allowed),
                                       Q_ARG(QString, url), Q_ARG(bool, mainFrame)))
            allowed = false;
    }
    info.block(!allowed);
}
