import QtQuick
import Korvanta

// The preference switches of the centre: loading, a failure with retry, or the four
// switches, then the save-failure line.
Column {
    id: root
    objectName: "notification-prefs-panel"
    spacing: 12

    NotificationPrefsPanelState {
        id: prefs
        view: root
        onChanged: if (prefs.status === "loaded") root.rowsShown = true
    }
    // Set once: from then on the rows stay, and so does the focus on them.
    property bool rowsShown: false
    Component.onCompleted: prefs.open()

    readonly property NotificationPrefsPanelState prefsState: prefs

    KxText {
        width: root.width
        style: KxTextStyles.sized(KxTextStyles.sectionTitle, 20)
        font.weight: Font.Bold
        text: "Nhận thông báo"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        visible: prefs.status === "loading"
        width: root.width
        height: visible ? 48 : 0
        KxSpinner {
            objectName: "notification-prefs-spinner"
            anchors.centerIn: parent
            visible: parent.visible
            size: 24
            semanticsLabel: "Đang tải"
        }
    }
    KxErrorState {
        objectName: "notification-prefs-error"
        visible: prefs.status === "error"
        width: root.width
        layout: FormFactor.Desktop
        title: "Không tải được tùy chọn"
        message: prefs.errorMessage
        onRetry: prefs.retry()
    }
    Repeater {
        model: root.rowsShown ? 4 : 0
        Item {
            id: row
            required property int index
            readonly property var modelData: prefs.rows[index] || ({})
            objectName: "notification-pref-" + (modelData.key || "")
            width: root.width
            height: 48

            Accessible.role: Accessible.CheckBox
            Accessible.name: row.modelData.label
            Accessible.checkable: true
            Accessible.checked: row.modelData.on === true
            Accessible.focusable: true
            Accessible.onPressAction: row.toggle()
            Accessible.onToggleAction: row.toggle()
            activeFocusOnTab: true
            Keys.onSpacePressed: row.toggle()
            Keys.onReturnPressed: row.toggle()

            function toggle() { prefs.set(row.modelData.key, !row.modelData.on) }

            KxText {
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - track.width - 12
                style: KxTextStyles.body
                color: Theme.cream
                text: row.modelData.label
                wrapMode: Text.Wrap
            }
            Rectangle {
                id: track
                objectName: "notification-pref-switch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 24
                radius: 12
                color: row.modelData.on ? Theme.gold : Theme.surfaceHigh
                border.width: row.activeFocus ? 2 : 0
                border.color: Theme.cream
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    anchors.verticalCenter: parent.verticalCenter
                    x: row.modelData.on ? parent.width - width - 3 : 3
                    color: row.modelData.on ? Theme.inkOnGold : Theme.textLight
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
            TapHandler {
                onTapped: row.toggle()
            }
        }
    }
    KxText {
        objectName: "notification-prefs-save-failed"
        visible: prefs.saveFailed
        width: root.width
        style: KxTextStyles.body
        color: Theme.coral
        text: "Không lưu được. Thử lại sau."
        wrapMode: Text.Wrap
    }
}
