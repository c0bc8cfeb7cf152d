// The network-path channel: "state" on "vn.korvanta.app/apple_network" answers a
// snapshot of the current path, and "vn.korvanta.app/apple_network/events" carries a
// snapshot for every path delivery while the App listens.
//
// Snapshot: {"transport": "wifi" | "cellular" | "ethernet" | "other" | "none",
//            "expensive": bool, "constrained": bool, "metered": expensive or constrained}
//
// All of it runs on the UI thread's loop (the Linux monitor delivers there), so the
// last path needs no lock; a delivery is still sent from a queued task, so that two
// deliveries in a row send two events that both carry the newer path.
#pragma once

#include "net_path.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/event_channel.h"

#include <QVariantMap>

#include <memory>
#include <optional>

namespace korvanta_host {

class KxApplePath : public kx::StreamHandler, public std::enable_shared_from_this<KxApplePath> {
public:
    static constexpr char methodChannelName[] = "vn.korvanta.app/apple_network";
    static constexpr char eventChannelName[] = "vn.korvanta.app/apple_network/events";

    // Makes the instance (kept until the program ends), opens both channels on
    // `messenger` and starts the monitor.
    static std::shared_ptr<KxApplePath> registerOn(kx::BinaryMessenger& messenger, std::unique_ptr<PathSource> monitor);

    static QVariantMap snapshotOf(const NetPath& path);
    // Of the last delivered path, or of the monitor's current path before the first.
    QVariantMap snapshot();

    std::optional<kx::PlatformChannelError> onListen(const QVariant& arguments, const kx::EventSink& sink) override;
    std::optional<kx::PlatformChannelError> onCancel(const QVariant& arguments) override;

    explicit KxApplePath(std::unique_ptr<PathSource> monitor);

private:
    void pathDelivered(const NetPath& path);

    static std::shared_ptr<KxApplePath> instance;

    std::unique_ptr<PathSource> m_monitor;
    std::optional<NetPath> m_latest;
    std::optional<kx::EventSink> m_sink;
};

}  // namespace korvanta_host
