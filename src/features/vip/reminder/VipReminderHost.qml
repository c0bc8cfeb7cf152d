import QtQuick
import Korvanta

// Lays the VIP expiry reminder over its content while one is due: a bottom sheet on the
// phone layout, a centred card on the others. While it (or any other modal) is up the
// content leaves the screen reader's tree, as the page behind a modal should.
Item {
    id: root
    objectName: "vip-reminder-host"

    default property alias content: body.content
    readonly property VipReminderHostState reminder: reminderState

    VipReminderHostState {
        id: reminderState
        view: root
    }
    Component.onCompleted: reminderState.open()

    KxModalCover {
        id: body
        anchors.fill: parent
        covered: reminderState.shown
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
        onActiveChanged: if (!active && activeFocus) body.focusContent()
    }
}
