/*
 * Keeps two desktop settings up to date from the portal: the constructor subscribes to changes and
 * then asks for both values without waiting. Answers and change signals both end in take(), which
 * checks the value and emits only on a real change. A signal also marks its key, so that a first
 * reading arriving later cannot put an older value back.
 */
#include "platform/desktop/desktop_portal_settings.h"

#include "platform/dbus/session_bus_link.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cmath>
#include <functional>

namespace kx {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString textScaleKey = QStringLiteral("text-scaling-factor");
const QString animationsKey = QStringLiteral("enable-animations");

// A value as the portal sends it, unwrapped: the older Read answers a variant in a
// variant.
QVariant portalValue(QVariant value) {
    // The caller has already opened the outer variant. For a scale of 1.25, ReadOne then leaves
    // the plain number and the loop does not run; Read leaves one more variant, which takes one
    // turn.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// QVariant would also convert a bool or a text to a number, true becoming 1 for instance. Listing
// the numeric types keeps such values from passing as a scale.
bool portalNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Receives the portal's SettingChanged signal; QtDBus delivers signals to slots only.
class PortalSettingListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString&, const QString&, const QVariant&)>;
    explicit PortalSettingListener(Handler handler) : m_handler(std::move(handler)) {}

public slots:
    void changed(const QString& group, const QString& key, const QDBusVariant& value) {
        m_handler(group, key, portalValue(value.variant()));
    }

private:
    Handler m_handler;
};

// The link is the base class so that it goes last: the destructor body unsubscribes first, then
// the listener is destroyed, and only then is a private connection closed.
struct DesktopPortalSettings::Bus : SessionBusLink {
    std::unique_ptr<PortalSettingListener> listener;

    explicit Bus(const QString& address) : SessionBusLink(address, QStringLiteral("kx-desktop-portal-")) {}
    ~Bus() {
        // The listener is missing when the bus could not be reached, and then nothing was
        // subscribed.
        if (listener)
            connection.disconnect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"),
                                  listener.get(), SLOT(changed(QString, QString, QDBusVariant)));
    }
};

DesktopPortalSettings::DesktopPortalSettings(QString busAddress, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>(busAddress)) {
    // Leaves the defaults in place for good; no reading is started later.
    if (!m_bus->connection.isConnected())
        return;
    m_bus->listener = std::make_unique<PortalSettingListener>(
        [this](const QString& group, const QString& key, const QVariant& value) { settingChanged(group, key, value); });
    // The slot is matched by its signature's type names: QDBusVariant has to be known by
    // name first, or the first connection of the process fails.
    qRegisterMetaType<QDBusVariant>();
    m_bus->connection.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"),
                              m_bus->listener.get(), SLOT(changed(QString, QString, QDBusVariant)));
    // Asked for after subscribing, so that a change made between the two steps still arrives as a
    // signal.
    read(Key::textScale, true);
    read(Key::animations, true);
}

DesktopPortalSettings::~DesktopPortalSettings() = default;

void DesktopPortalSettings::read(Key key, bool readOne) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings,
                                                       readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    call << interfaceGroup << (key == Key::textScale ? textScaleKey : animationsKey);
    // The watcher is a child of this object and the callback is tied to it, so an answer that
    // comes after its destruction calls nothing.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, readOne](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // The second try passes readOne as false, so an UnknownMethod for Read ends here and the
        // two names are not tried in a circle. Other errors leave the current value standing.
        if (reply.isError()) {
            // Portals older than ReadOne still answer the deprecated Read.
            if (readOne && reply.error().type() == QDBusError::UnknownMethod)
                read(key, false);
            return;
        }
        // Each key has its own mark: a change of the text scale does not discard the first reading
        // of the animations.
        if (key == Key::textScale ? m_textScaleChanged : m_animationsChanged)
            return;
        take(key, portalValue(reply.value().variant()));
    });
}

void DesktopPortalSettings::settingChanged(const QString& group, const QString& key, const QVariant& value) {
    if (group != interfaceGroup)
        return;
    if (key == textScaleKey) {
        m_textScaleChanged = true;
        take(Key::textScale, value);
    } else if (key == animationsKey) {
        m_animationsChanged = true;
        take(Key::animations, value);
    }
}

void DesktopPortalSettings::take(Key key, const QVariant& value) {
    if (key == Key::textScale) {
        // A value that is not a number becomes 0 and is turned away by the range check below,
        // which also stops negative, infinite and NaN scales.
        const qreal scale = portalNumber(value) ? value.toDouble() : 0;
        if (!std::isfinite(scale) || scale <= 0)
            return;
        // Both sides are above zero here, which a relative comparison needs. A scale equal but for
        // rounding emits no signal.
        if (qFuzzyCompare(scale, m_textScale))
            return;
        m_textScale = scale;
        emit textScaleChanged();
        return;
    }
    // Only a true bool is taken; a number 0 does not count as off.
    if (value.metaType() != QMetaType::fromType<bool>())
        return;
    // The key says whether animations are enabled, while the property says whether they are off:
    // enable-animations false gives off true.
    const bool off = !value.toBool();
    if (off == m_animationsOff)
        return;
    m_animationsOff = off;
    emit animationsOffChanged();
}

}  // namespace kx

#include "desktop_portal_settings.moc"
