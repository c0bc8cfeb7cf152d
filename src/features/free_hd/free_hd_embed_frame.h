// The place of the embed web view inside the watch page's player frame. It asks the
// embed builder for a view of its address and keeps that view while the address and the
// reload count stay the same; a new address or reload count makes a brand-new view,
// which loads the page again. The view is made only when it is needed, so the web
// engine is loaded only by a page that shows an embed.
#pragma once

#include "platform/provider/provider.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

// Makes the view of an embed page as a child of `parent`, filling it; `onMainFrameError`
// runs when the page as a whole fails. None when no view can be made.
using FreeHdEmbedBuilder = std::function<QQuickItem*(QQuickItem* parent, const QString& url,
                                                     std::function<void()> onMainFrameError)>;
extern const Provider<FreeHdEmbedBuilder> freeHdEmbedBuilderProvider;

// The view file the built-in builder makes.
extern const QUrl freeHdEmbedWebViewFile;

class FreeHdEmbedFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int reload READ reload WRITE setReload NOTIFY reloadChanged)
    // The view on show, for tests.
    Q_PROPERTY(QQuickItem* view READ view NOTIFY viewChanged)

public:
    explicit FreeHdEmbedFrame(QQuickItem* parent = nullptr);
    ~FreeHdEmbedFrame() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    int reload() const { return m_reload; }
    void setReload(int reload);
    QQuickItem* view() const { return m_view; }

signals:
    void urlChanged();
    void reloadChanged();
    void viewChanged();
    // The page on show failed as a whole.
    void mainFrameError();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void rebuild();

    QString m_url;
    int m_reload = 0;
    QString m_key;
    QPointer<QQuickItem> m_view;
};

}  // namespace kx
