import QtQuick
import Korvanta

// Lays the VIP expiry reminder over its content while one is due: a bottom sheet on the
// phone layout, a centred card on the others. While it is up the content is drawn as a
// picture only: it leaves the screen reader's tree, as the page behind a modal should.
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
        visible: !reminderState.shown
    }
    ShaderEffectSource {
        anchors.fill: body
        visible: reminderState.shown
        sourceItem: reminderState.shown ? body : null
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
