// What the embed web view decides, for its QML file: whether the address may be shown at
// all, the page it writes around it and that page's base, which navigations pass (the
// view only sets the request's action), and which failures end the page. Only the page
// as a whole failing counts: the view's own load ending in failure, its render process
// gone, or a refused certificate. A broken picture or script inside the embed reports
// nothing, and a load that succeeded is good whatever error text comes with it.
#pragma once

#include "features/free_hd/free_hd_playback.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class FreeHdEmbedPage : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
    // The address passes the embed rules; otherwise nothing is loaded.
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QString html READ html NOTIFY changed)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)

public:
    // The web engine's load states, as its loading info reports them.
    enum LoadStatus { loadStarted = 0, loadStopped = 1, loadSucceeded = 2, loadFailed = 3 };

    explicit FreeHdEmbedPage(QObject* parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    bool allowed() const;
    QString html() const;
    QString baseUrl() const;

    // The view is about to write its own page: that one navigation passes.
    Q_INVOKABLE void armOwnPage();
    Q_INVOKABLE bool allowsNavigation(const QString& url, bool mainFrame);
    // Any request of the view's pages (the profile's request guard asks).
    Q_INVOKABLE bool allowsRequest(const QString& url, bool mainFrame);
    // Reports a page-level failure once per view.
    Q_INVOKABLE void loadingChanged(int status);
    Q_INVOKABLE void renderProcessGone();
    Q_INVOKABLE void certificateRefused();

signals:
    void changed();
    void mainFrameError();

private:
    FreeHdEmbedSettings settings() const;
    FreeHdEmbedNavigation& navigation();
    void fail();

    QString m_url;
    std::optional<FreeHdEmbedNavigation> m_navigation;
    bool m_failed = false;
};

}  // namespace kx
