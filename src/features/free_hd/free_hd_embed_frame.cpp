#include "features/free_hd/free_hd_embed_frame.h"

#include "features/free_hd/free_hd_embed_page.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace kx {

const QUrl freeHdEmbedWebViewFile(QStringLiteral("qrc:/Korvanta/features/free_hd/FreeHdEmbedWebView.qml"));

namespace {

QQuickItem* buildFreeHdEmbedWebView(QQuickItem* parent, const QString& url, std::function<void()> onMainFrameError) {
    QQmlEngine* engine = qmlEngine(parent);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, freeHdEmbedWebViewFile);
    QObject* made = component.createWithInitialProperties({{QStringLiteral("url"), url}}, qmlContext(parent));
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        logThrottled(QStringLiteral("freeHd.embed.view"), component.errorString());
        return nullptr;
    }
    item->setParentItem(parent);
    item->setParent(parent);
    if (auto* page = qobject_cast<FreeHdEmbedPage*>(item->property("page").value<QObject*>()))
        QObject::connect(page, &FreeHdEmbedPage::mainFrameError, item, std::move(onMainFrameError));
    return item;
}

}  // namespace

const Provider<FreeHdEmbedBuilder> freeHdEmbedBuilderProvider(
    "freeHdEmbedBuilderProvider", [](Ref&) { return FreeHdEmbedBuilder(buildFreeHdEmbedWebView); });

FreeHdEmbedFrame::FreeHdEmbedFrame(QQuickItem* parent) : QQuickItem(parent) {}

FreeHdEmbedFrame::~FreeHdEmbedFrame() = default;

void FreeHdEmbedFrame::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    if (isComponentComplete())
        rebuild();
}

void FreeHdEmbedFrame::setReload(int reload) {
    if (reload == m_reload)
        return;
    m_reload = reload;
    emit reloadChanged();
    if (isComponentComplete())
        rebuild();
}

void FreeHdEmbedFrame::componentComplete() {
    QQuickItem::componentComplete();
    rebuild();
}

void FreeHdEmbedFrame::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_view)
        m_view->setSize(size());
}

void FreeHdEmbedFrame::rebuild() {
    const QString key = m_url + u'#' + QString::number(m_reload);
    if (key == m_key && m_view)
        return;
    m_key = key;
    if (m_view)
        m_view->deleteLater();
    m_view = nullptr;
    if (!m_url.isEmpty()) {
        if (ProviderContainer* container = ScreenContext::of(this).container()) {
            const FreeHdEmbedBuilder build = container->read(freeHdEmbedBuilderProvider);
            const QPointer<FreeHdEmbedFrame> self(this);
            m_view = build(this, m_url, [self] {
                if (self)
                    emit self->mainFrameError();
            });
            if (m_view)
                m_view->setSize(size());
        }
    }
    emit viewChanged();
}

}  // namespace kx
