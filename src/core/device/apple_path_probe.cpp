/*
 * Reads the network path's state from the host and relays the host's path events as change
 * signals. A reading goes from the method channel through the parser, which checks the type of
 * each value and leaves what it cannot tell unset. The signal side is built on the first request
 * and then shared; an event only says that something changed, so a listener needs a new reading to
 * learn the state.
 */
#include "core/device/apple_path_probe.h"

#include "core/device/host_channel_names.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/standard_message_codec.h"

namespace kx {

namespace {

bool isBool(const QVariant& value) {
    return value.metaType().id() == QMetaType::Bool;
}

bool isTrue(const QVariant& value) {
    return isBool(value) && value.toBool();
}

std::optional<NetKind> kindOf(const QVariant& transport) {
    // Checked by stored type because toString would also turn a number or a bool into text.
    if (transport.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString name = transport.toString();
    if (name == QLatin1String("wifi"))
        return NetKind::wifi;
    if (name == QLatin1String("cellular"))
        return NetKind::cellular;
    if (name == QLatin1String("ethernet"))
        return NetKind::ethernet;
    if (name == QLatin1String("none"))
        return NetKind::none;
    if (name == QLatin1String("other"))
        return NetKind::other;
    return std::nullopt;
}

QCoro::Task<std::optional<PlatformNetState>> readState(MethodChannel channel) {
    QVariant answer;
    try {
        answer = co_await channel.invokeMethod(QStringLiteral("state"));
    } catch (const MissingPluginError&) {
        co_return std::nullopt;
    } catch (const PlatformChannelError&) {
        co_return std::nullopt;
    }
    co_return parseAppleNetState(answer);
}

}  // namespace

std::optional<PlatformNetState> parseAppleNetState(const QVariant& answer) {
    const std::optional<QVariantMap> map = stringKeyedEntries(answer);
    if (!map)
        return std::nullopt;
    PlatformNetState state;
    const QVariant metered = map->value(QStringLiteral("metered"));
    const QVariant expensive = map->value(QStringLiteral("expensive"));
    const QVariant constrained = map->value(QStringLiteral("constrained"));
    // An explicit flag wins over the two hints. Without it, expensive false and constrained true
    // give true, a lone constrained false gives false, and no boolean at all leaves the value
    // unknown.
    if (isBool(metered))
        state.metered = metered.toBool();
    else if (isBool(expensive) || isBool(constrained))
        state.metered = isTrue(expensive) || isTrue(constrained);
    // An unknown transport name clears only the kind; the metered value found above is still
    // returned.
    state.kind = kindOf(map->value(QStringLiteral("transport")));
    return state;
}

ApplePathProbe::ApplePathProbe(BinaryMessenger* messenger)
    : m_method(QString::fromLatin1(appleNetworkChannel), messenger),
      m_events(QString::fromLatin1(appleNetworkEventsChannel), messenger) {}

ApplePathProbe::~ApplePathProbe() = default;

QCoro::Task<std::optional<PlatformNetState>> ApplePathProbe::read() const {
    return readState(m_method);
}

PlatformNetChanges* ApplePathProbe::changes() {
    // Later calls get the same object, so the host's stream is subscribed to once. The probe owns
    // it, and the pointer is valid only as long as the probe lives.
    if (m_changes)
        return m_changes.get();
    m_changes = std::make_unique<PlatformNetChanges>();
    PlatformNetChanges* changes = m_changes.get();
    ChannelEventStream* stream = m_events.receiveBroadcastStream({}, changes);
    QObject::connect(stream, &ChannelEventStream::event, changes, &PlatformNetChanges::changed);
    // The changes object is also the connection's context, so the connection ends with it and the
    // captured pointer is not used afterwards.
    QObject::connect(stream, &ChannelEventStream::error, changes, [changes](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const MissingPluginError&) {
        } catch (const PlatformChannelError&) {
        } catch (...) {
            emit changes->failed(failure);
        }
    });
    return changes;
}

}  // namespace kx
