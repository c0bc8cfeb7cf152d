#include "ui/network_image_item.h"

#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>

#include <utility>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcImage, "kx.ui.image", QtWarningMsg)

std::shared_ptr<ImageLoader> appLoader() {
    ProviderContainer* container = ProviderContainer::global();
    if (!container)
        return nullptr;
    try {
        return container->read(imageLoaderProvider);
    } catch (const std::exception& e) {
        static bool warned = false;  // once: every picture would repeat it
        if (!std::exchange(warned, true))
            qCWarning(lcImage) << "no image loader:" << e.what();
        return nullptr;
    }
}
}  // namespace

NetworkImageItem::NetworkImageItem(QQuickItem* parent)
    : RoundedImageItem(parent), m_nearView(this, [this](bool near) {
          if (near) {
              m_nearView.setActive(false);
              fetch(m_generation);
          }
      }) {}

void NetworkImageItem::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    reload();
}

void NetworkImageItem::setDecodeWidth(int width) {
    const int value = std::max(-1, width);
    if (value == m_decodeWidth)
        return;
    m_decodeWidth = value;
    emit decodeWidthChanged();
    reload();
}

// The first load waits for the end of this turn: sizes settle while a view is built
// (a card made at one width and then stretched), and only the final width is decoded.
void NetworkImageItem::componentComplete() {
    RoundedImageItem::componentComplete();
    QMetaObject::invokeMethod(this, [this] {
        m_complete = true;
        load();
    }, Qt::QueuedConnection);
}

// Later changes load at once, so that a picture in memory replaces the old one in the
// same frame (a recycled card never shows its previous picture). When address and
// width change together the first load is dropped; the download itself is shared.
void NetworkImageItem::reload() {
    if (m_complete)
        load();
}

void NetworkImageItem::load() {
    const quint64 generation = ++m_generation;
    m_nearView.setActive(false);
    if (m_url.trimmed().isEmpty()) {
        setImage(QImage());
        setStatus(Null);
        return;
    }
    if (m_decodeWidth < 0) {
        // Not laid out yet: the load starts once the width is known.
        setImage(QImage());
        setStatus(Loading);
        return;
    }
    std::shared_ptr<ImageLoader> loader = appLoader();
    if (!loader) {
        setImage(QImage());
        setStatus(Error);
        return;
    }
    if (std::optional<QImage> ready = loader->cached(m_url, decodeWidthOption())) {
        setImage(*ready);
        setStatus(Ready);
        return;
    }
    setImage(QImage());
    setStatus(Loading);
    // In a window that shows, the fetch waits for the frame that settles where the item
    // lands, and for that place to be near view.
    if (window() && window()->isVisible()) {
        m_nearView.setActive(true);
        return;
    }
    fetch(generation);
}

void NetworkImageItem::fetch(quint64 generation) {
    std::shared_ptr<ImageLoader> loader = appLoader();
    if (!loader || m_generation != generation)
        return;
    QPointer<NetworkImageItem> self(this);
    // The loader stays alive in the callbacks until the load ends.
    spawn(
        loader->load(m_url, decodeWidthOption()),
        [self, generation, loader](const QImage& image) {
            if (!self || self->m_generation != generation)
                return;
            self->setImage(image);
            self->setStatus(Ready);
        },
        [self, generation, loader, url = m_url](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                qCDebug(lcImage) << "picture not loaded:" << url << e.what();
            } catch (...) {
            }
            if (!self || self->m_generation != generation)
                return;
            self->setImage(QImage());
            self->setStatus(Error);
        });
}

void NetworkImageItem::setStatus(Status status) {
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

}  // namespace kx
