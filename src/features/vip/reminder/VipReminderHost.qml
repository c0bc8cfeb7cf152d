import QtQuick
import Korvanta

// Lays the VIP expiry reminder over its content while one is due: a bottom sheet on the
// phone layout, a centred card on the others.
Item {
    id: root
    objectName: "vip-reminder-host"

    default property alias content: body.data
    readonly property VipReminderHostState reminder: reminderState

    VipReminderHostState {
        id: reminderState
        view: root
    }
    Component.onCompleted: reminderState.open()

    Item {
        id: body
        anchors.fill: parent
    }

    Loader {
        anchors.fill: parent
        active: reminderState.shown
        sourceComponent: VipReminderOverlay {
            reminder: reminderState
            wide: root.FormFactor.layout !== FormFactor.Phone
        }
        // A reminder shown before anything had the focus leaves it here when it closes,
        // outside the pages: they get it back, or their shortcuts and the players'
        // self-hiding controls would wait for it.
        onActiveChanged: if (!active && activeFocus) body.forceActiveFocus()
    }
}
