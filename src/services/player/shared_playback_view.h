// What the hosted watch screen shows, as the inline frame and the mini window draw it,
// and the notifier it is published through.
#pragma once

#include "core/player/playback_request.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class UpNextController;

enum class SharedPhase { loading, playing, vip, failed, stopped };

struct SharedPlaybackView {
    SharedPhase phase = SharedPhase::loading;
    QString title;
    DesktopPlayerEngine* engine = nullptr;  // only while loading and playing
    std::optional<QString> message;
    bool canRetry = false;
    std::function<void()> onRetry;
    std::function<void()> onClose;
    std::function<void()> onBuyVip;  // empty for none
    QList<PlayerVariantOption> variants;
    std::optional<QString> selectedVariantId;
    std::function<void(const PlayerVariantOption&)> onSelectVariant;
    std::function<void()> onSwitchSource;  // empty for none
    UpNextController* upNext = nullptr;

    // The actions onRetry, onClose and onSelectVariant take no part; the others count
    // by presence, the engine and up-next by identity, the variants by id and label.
    bool operator==(const SharedPlaybackView& other) const;
};

std::size_t qHash(const SharedPlaybackView& view, std::size_t seed = 0);

// Same length and, at every index, the same id and label.
bool sameSharedVariants(const QList<PlayerVariantOption>& a, const QList<PlayerVariantOption>& b);

// Holds the published view (none at start) and tells of every change.
class SharedPlaybackViewNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<SharedPlaybackView>& value() const { return m_value; }
    // Listeners hear only of a value that differs from the held one.
    void setValue(std::optional<SharedPlaybackView> next);

signals:
    void changed();

private:
    std::optional<SharedPlaybackView> m_value;
};

}  // namespace kx
