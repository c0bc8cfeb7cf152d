// What OtherDeviceView shows, decided here: the heading and body, the device card, the
// note, the error box and the two buttons with their labels and enabling. The owner (the
// other-device screen, or the watch screen once this device was stopped) sets it.
#pragma once

#include "core/player/play_start_result.h"
#include "features/player/other_device_texts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kx {

// A passive holder between an owner and QML: it takes no decision about playback and changes only
// through show(). Nearly all properties share the one changed() signal, so a single call refreshes
// them together; the CONSTANT ones return fixed texts and need no signal.
class OtherDeviceViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screens that show it")
    Q_PROPERTY(bool stopped READ stopped NOTIFY changed)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString tileIcon READ tileIcon NOTIFY changed)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY changed)
    Q_PROPERTY(QString cardIcon READ cardIcon NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString deviceMeta READ deviceMeta NOTIFY changed)
    Q_PROPERTY(QString cardLabel READ cardLabel NOTIFY changed)
    Q_PROPERTY(QString badge READ badge CONSTANT)
    Q_PROPERTY(bool showsNote READ showsNote NOTIFY changed)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString sideText READ sideText CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)

public:
    using QObject::QObject;

    // One complete snapshot of the screen. The defaults describe a waiting question with no known
    // device, no message and no error.
    struct Content {
        OtherDeviceMode mode = OtherDeviceMode::pending;
        std::optional<OtherDevice> device;
        std::optional<QString> message;
        // Set by the owner while its work runs; it blocks both buttons until a later show() clears
        // it.
        bool busy = false;
        std::optional<QString> errorText;
    };

    // Replaces everything, so a field left unset in the new content is cleared, not kept from the
    // previous call. Either callback may be empty, and its button then does nothing.
    void show(Content content, std::function<void()> takeOver, std::function<void()> leave);
    const Content& content() const { return m_content; }

    bool stopped() const { return m_content.mode == OtherDeviceMode::stopped; }
    QString heading() const { return otherDeviceHeading; }
    QString body() const;
    QString tileIcon() const;
    // The card needs a device to name, and after a stop it stays hidden even when the device is
    // known.
    bool showsCard() const { return !stopped() && m_content.device.has_value(); }
    QString cardIcon() const;
    // Empty without a device, so QML can bind to it while the card is hidden.
    QString deviceName() const { return m_content.device ? m_content.device->name : QString(); }
    QString deviceMeta() const;
    QString cardLabel() const { return QStringLiteral("Máy đang xem: ") + deviceName(); }
    QString badge() const { return QStringLiteral("Đang xem"); }
    bool showsNote() const { return !stopped(); }
    QString note() const;
    QString sideText() const;
    // Absent and empty errors look the same to QML: both give an empty string.
    QString errorText() const { return m_content.errorText.value_or(QString()); }
    bool busy() const { return m_content.busy; }
    QString primaryLabel() const;
    QString secondaryLabel() const;

    // Two columns on the desktop layout from 840 wide.
    Q_INVOKABLE bool twoColumns(double width) const { return width >= 840; }
    // The buttons; nothing while busy.
    Q_INVOKABLE void takeOver();
    Q_INVOKABLE void leave();

signals:
    // Emitted after all three members are replaced, so a handler never sees new content with old
    // callbacks.
    void changed();

private:
    Content m_content;
    std::function<void()> m_takeOver;
    std::function<void()> m_leave;
};

}  // namespace kx
