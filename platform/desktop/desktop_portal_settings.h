// The desktop's text size and whether it asks apps to turn animations off, read from the
// desktop portal's settings on the session bus and followed as they change. Without a
// bus, a portal or the keys (or on any error) the text scale stays 1 and animations
// stay on; nothing fails. Never waits for the bus.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace kx {

class DesktopPortalSettings : public QObject {
    Q_OBJECT
public:
    // `busAddress`: a private bus (tests); empty: the session bus.
    explicit DesktopPortalSettings(QString busAddress = {}, QObject* parent = nullptr);
    ~DesktopPortalSettings() override;

    // The desktop's text scaling factor as it stands (not clamped); 1 until known.
    qreal textScale() const { return m_textScale; }
    // True when the desktop turned animations off.
    bool animationsOff() const { return m_animationsOff; }

signals:
    void textScaleChanged();
    void animationsOffChanged();

private:
    struct Bus;
    enum class Key { textScale, animations };

    void read(Key key, bool readOne);
    // Takes a value of one key; one of the wrong type or out of range is passed over.
    void take(Key key, const QVariant& value);
    void settingChanged(const QString& group, const QString& key, const QVariant& value);

    std::unique_ptr<Bus> m_bus;
    qreal m_textScale = 1.0;
    bool m_animationsOff = false;
    // A change signal that came first is newer than the first reading.
    bool m_textScaleChanged = false;
    bool m_animationsChanged = false;
};

}  // namespace kx
