import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta

// The metered-network question on the phone (a sheet's column) and the desktop (a box
// at most 620 wide). `pick(choice)` reports a choice button, `cancel()` the cancel button.
Item {
    id: root

    property MeteredWarningFormItem form: null
    signal pick(int choice)
    signal cancel()

    readonly property bool sheet: form ? form.sheet : false

    implicitWidth: 620
    implicitHeight: column.implicitHeight + column.y + 28

    component StatTile: Rectangle {
        property string label: ""
        property string value: ""
        property bool gold: false
        objectName: "metered-stat"
        radius: 12
        color: Theme.surfaceHigh
        implicitHeight: statColumn.implicitHeight + 20
        Column {
            id: statColumn
            x: 12; y: 10
            width: parent.width - 24
            spacing: 4
            KxText { width: parent.width; text: label; color: Theme.textMuted; font.pixelSize: root.sheet ? 12 : 13; wrapMode: Text.Wrap }
            KxText { objectName: "metered-stat-value"; text: value; color: gold ? Theme.gold : Theme.cream; font.pixelSize: root.sheet ? 20 : 24; font.weight: 700 }
        }
    }

    component ModeButton: Rectangle {
        property string label: ""
        property bool selected: false
        signal chosen()
        height: 44
        radius: 10
        color: selected ? Qt.rgba(0.91, 0.75, 0.31, 0.16) : Theme.surfaceHigh
        border.width: selected ? 2 : 1
        border.color: selected ? Theme.gold : Theme.line
        activeFocusOnTab: true
        KxText { anchors.centerIn: parent; text: label; color: Theme.cream; font.weight: 600 }
        TapHandler { onTapped: parent.chosen() }
        Keys.onSpacePressed: chosen()
        Keys.onReturnPressed: chosen()
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: chosen()
        Accessible.onToggleAction: chosen()
    }

    Rectangle {
        anchors.fill: parent
        radius: root.sheet ? 24 : 20
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }

    Column {
        id: column
        x: root.sheet ? 20 : 32
        y: root.sheet ? 12 : 28
        width: root.width - 2 * x
        spacing: root.sheet ? 14 : 18

        Rectangle {
            visible: root.sheet
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "metered-handle"
            width: 40; height: 4; radius: 2
            color: Theme.line
        }

        Row {
            width: parent.width
            spacing: 14
            Rectangle {
                width: root.sheet ? 44 : 52; height: width; radius: 12
                color: Theme.goldContainer
                KxIcon { anchors.centerIn: parent; svg: root.form ? root.form.icon : ""; size: root.sheet ? 22 : 26; color: Theme.gold }
            }
            Column {
                width: parent.width - (root.sheet ? 58 : 66)
                spacing: 4
                KxText {
                    objectName: "metered-headline"
                    width: parent.width
                    text: root.form ? root.form.headline : ""
                    wrapMode: Text.Wrap
                    font.pixelSize: root.sheet ? 19 : 22
                    font.weight: 700
                    color: Theme.cream
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxText {
                    objectName: "metered-subline"
                    width: parent.width
                    text: root.form ? root.form.subline : ""
                    wrapMode: Text.Wrap
                    color: Theme.textMuted
                    font.pixelSize: root.sheet ? 13 : 14
                }
            }
        }

        // The sheet's card: the episode line, the tiles, the notes.
        Rectangle {
            visible: root.sheet
            width: parent.width
            height: visible ? card.implicitHeight + 28 : 0
            radius: 14
            color: Theme.surfaceLow
            Column {
                id: card
                x: 14; y: 14
                width: parent.width - 28
                spacing: 10
                KxText { visible: text !== ""; width: parent.width; text: root.form ? root.form.episodeLine : ""; color: Theme.cream; font.weight: 600 }
                Row {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: root.sheet && root.form ? root.form.tiles : []
                        StatTile { width: (card.width - 10) / 2; label: modelData.label; value: modelData.value; gold: modelData.gold }
                    }
                }
                KxText { visible: text !== ""; width: parent.width; text: root.form ? root.form.notes : ""; color: Theme.textMuted; wrapMode: Text.Wrap; font.pixelSize: 13 }
            }
        }

        // The box's tiles of equal height, then its notes.
        RowLayout {
            visible: !root.sheet
            width: parent.width
            spacing: 12
            Repeater {
                model: !root.sheet && root.form ? root.form.tiles : []
                StatTile {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    label: modelData.label; value: modelData.value; gold: modelData.gold
                }
            }
        }
        KxText { visible: !root.sheet && text !== ""; width: parent.width; text: root.form ? root.form.notes : ""; color: Theme.textMuted; wrapMode: Text.Wrap; font.pixelSize: 14 }

        Row {
            visible: root.form ? root.form.hasResumePoint : false
            width: parent.width
            spacing: 10
            ModeButton {
                objectName: "metered-mode-resume"
                width: (parent.width - 10) / 2
                label: root.form ? root.form.resumeLabel : ""
                selected: root.form ? !root.form.restart : false
                onChosen: root.form.restart = false
            }
            ModeButton {
                objectName: "metered-mode-restart"
                width: (parent.width - 10) / 2
                label: "Xem từ đầu"
                selected: root.form ? root.form.restart : false
                onChosen: root.form.restart = true
            }
        }

        // The sheet's stacked buttons.
        Column {
            visible: root.sheet
            width: parent.width
            spacing: 10
            KxPrimaryButton {
                objectName: "metered-watch"
                expand: true
                height: 52
                label: root.form ? root.form.watchLabel : ""
                autofocus: root.sheet
                onPressed: root.pick(MeteredWarningFormItem.Watch)
            }
            KxSecondaryButton {
                objectName: "metered-lighter"
                visible: root.form ? root.form.hasLighter : false
                expand: true
                label: root.form ? root.form.lighterLabel : ""
                onPressed: root.pick(MeteredWarningFormItem.Lighter)
            }
            KxSecondaryButton {
                objectName: "metered-later"
                expand: true
                label: root.form ? root.form.laterLabel : ""
                onPressed: root.pick(MeteredWarningFormItem.Later)
            }
        }

        Row {
            id: check
            objectName: "metered-dont-ask"
            spacing: 10
            activeFocusOnTab: true
            Rectangle {
                width: 20; height: 20; radius: 5
                color: root.form && root.form.dontAskAgain ? Theme.gold : "transparent"
                border.width: 2
                border.color: root.form && root.form.dontAskAgain ? Theme.gold : Theme.textMuted
                KxIcon { anchors.centerIn: parent; visible: root.form ? root.form.dontAskAgain : false; svg: KxIcons.check; size: 14; color: Theme.background }
            }
            KxText { text: "Không hỏi lại tới khi tắt app"; color: Theme.cream; anchors.verticalCenter: parent.verticalCenter }
            TapHandler { onTapped: root.form.dontAskAgain = !root.form.dontAskAgain }
            Keys.onSpacePressed: root.form.dontAskAgain = !root.form.dontAskAgain
            Accessible.role: Accessible.CheckBox
            Accessible.name: "Không hỏi lại tới khi tắt app"
            Accessible.checkable: true
            Accessible.checked: root.form ? root.form.dontAskAgain : false
            Accessible.onToggleAction: root.form.dontAskAgain = !root.form.dontAskAgain
            Accessible.onPressAction: root.form.dontAskAgain = !root.form.dontAskAgain
        }

        // The box's buttons, right-aligned, shrunk to fit.
        Item {
            visible: !root.sheet
            width: parent.width
            height: visible ? boxButtons.height * boxButtons.scale : 0
            Row {
                id: boxButtons
                anchors.right: parent.right
                spacing: 10
                transformOrigin: Item.TopRight
                scale: implicitWidth > parent.width ? parent.width / implicitWidth : 1
                KxOutlineButton {
                    objectName: "metered-cancel"
                    label: "Hủy"
                    onPressed: root.cancel()
                }
                KxSecondaryButton {
                    objectName: "metered-box-lighter"
                    visible: root.form ? root.form.hasLighter : false
                    label: root.form ? root.form.lighterLabel : ""
                    onPressed: root.pick(MeteredWarningFormItem.Lighter)
                }
                KxSecondaryButton {
                    objectName: "metered-box-later"
                    label: root.form ? root.form.laterLabel : ""
                    onPressed: root.pick(MeteredWarningFormItem.Later)
                }
                KxPrimaryButton {
                    objectName: "metered-box-watch"
                    label: root.form ? root.form.watchLabel : ""
                    autofocus: !root.sheet
                    onPressed: root.pick(MeteredWarningFormItem.Watch)
                }
            }
        }

        KxText {
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: 12
            text: root.sheet ? "Đang xem bằng Wi-Fi mà chuyển sang dữ liệu di động, phim sẽ tạm dừng và hỏi lại. Tắt cảnh báo trong Cài đặt › Dữ liệu di động."
                             : "Phím Space hoặc Enter = Vẫn xem, Esc = Hủy. Tắt cảnh báo trong Tài khoản › Cài đặt."
        }
    }
}
