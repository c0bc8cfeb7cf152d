import QtQuick
import Korvanta

// Wraps the TV app content: when the service's VIP expiry reminder is due, the reminder
// dialog lies above it. The content below can take no focus (nor taps) while it shows.
Item {
    id: root
    objectName: "tv-vip-reminder-host"

    default property alias content: body.data
    readonly property TvVipReminderHostState hostState: host

    TvVipReminderHostState { id: host }
    Component.onCompleted: host.open(root)

    Item {
        id: body
        anchors.fill: parent
        enabled: !host.shown
    }

    Loader {
        anchors.fill: parent
        active: host.shown
        sourceComponent: TvVipReminderDialog {
            stage: host.stage
            daysLeft: host.daysLeft
            expiresAt: host.expiresAt
            onClose: host.close()
        }
    }
}
