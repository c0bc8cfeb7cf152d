import QtQuick
import Korvanta

// The preference rows on TV: a 640-wide card with the title, then loading, a failure
// with retry, or the four toggle rows and the save-failure line, and "Đóng" last. The
// first time the rows show, the first one takes the focus. Not a focus scope of its own:
// the dialog's focus keeper then sees the focused row itself.
Item {
    id: root
    objectName: "tv-notification-prefs-panel"
    signal close()

    readonly property NotificationPrefsPanelState prefsState: prefs

    width: 640
    implicitHeight: card.height
    height: implicitHeight

    NotificationPrefsPanelState {
        id: prefs
        view: root
        onChanged: if (prefs.status === "loaded") root.rowsShown = true
    }
    // Set once: from then on the rows stay, and so does the focus on them.
    property bool rowsShown: false
    Component.onCompleted: prefs.open()

    // One preference: 60 high, light while focused; activating it asks for the opposite.
    component TvToggleRow: KxTvFocusable {
        id: toggle
        property string label: ""
        property bool value: false
        signal change(bool value)

        height: 60
        ringRadius: 12
        semanticsLabel: toggle.label + ": " + (toggle.value ? "bật" : "tắt")
        onActivate: toggle.change(!toggle.value)

        Rectangle {
            width: toggle.width
            height: toggle.height
            radius: 12
            color: toggle.focused ? "#F4F2ED" : Theme.surfaceHigh
            Text {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: pill.x - x - 16
                text: toggle.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: 600
                color: toggle.focused ? Theme.background : Theme.cream
            }
            Rectangle {
                id: pill
                objectName: "tv-pref-pill"
                x: parent.width - width - 16
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 32
                radius: 16
                color: toggle.value ? "#6BD34E" : Theme.line
                Text {
                    anchors.centerIn: parent
                    text: toggle.value ? "Bật" : "Tắt"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: 700
                    color: toggle.value ? Theme.background : Theme.textLight
                }
            }
        }
    }

    Rectangle {
        id: card
        width: root.width
        height: column.implicitHeight + 64
        radius: 20
        color: Theme.surface
        border.width: 1
        border.color: Theme.line

        Column {
            id: column
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 14

            Text {
                width: parent.width
                text: "Nhận thông báo"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: 800
                color: Theme.cream
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                visible: prefs.status === "loading"
                width: parent.width
                height: visible ? 60 : 0
                KxSpinner {
                    anchors.centerIn: parent
                    visible: parent.visible
                    size: 28
                    semanticsLabel: "Đang tải"
                }
            }
            KxErrorState {
                objectName: "tv-notification-prefs-error"
                visible: prefs.status === "error"
                width: parent.width
                layout: FormFactor.Tv
                title: "Không tải được tùy chọn"
                message: prefs.errorMessage
                onRetry: prefs.retry()
            }
            Repeater {
                id: rows
                model: root.rowsShown ? 4 : 0
                // The first row takes the focus once, when the rows first show.
                onItemAdded: (index, item) => {
                    if (index === 0 && prefs.claimFirstFocus())
                        prefs.focusAfterFrame(item)
                }
                TvToggleRow {
                    required property int index
                    readonly property var row: prefs.rows[index] || ({})
                    objectName: "tv-pref-" + (row.key || "")
                    width: column.width
                    label: row.label || ""
                    value: row.on === true
                    onChange: (on) => prefs.set(row.key, on)
                }
            }
            Text {
                objectName: "tv-notification-prefs-save-failed"
                visible: prefs.saveFailed
                width: parent.width
                text: "Không lưu được. Thử lại sau."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 18
                color: Theme.coral
            }
            KxTvButton {
                objectName: "tv-notification-prefs-close"
                label: "Đóng"
                semanticsLabel: label
                onPressed: root.close()
            }
        }
    }
}
