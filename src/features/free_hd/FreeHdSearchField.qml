import QtQuick
import Korvanta

// The catalogue's search box: every change goes to `changed`, the keyboard's search key
// to `submitted`. At most 60 characters.
Rectangle {
    id: root
    objectName: "freehd-search"

    property alias text: input.text
    signal changed(string text)
    signal submitted(string text)

    implicitHeight: 44
    color: "#141C17"
    border.color: "#2A3A2F"
    border.width: 1
    radius: 12

    KxIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        svg: KxIcons.search
        size: 18
        color: "#A4AEA7"
    }
    TextInput {
        id: input
        objectName: "freehd-search-input"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        maximumLength: 60
        font.family: FreeHdText.style(15).family
        font.pixelSize: 15
        color: "#F4F2ED"
        selectionColor: "#806B5A1E"
        cursorDelegate: Rectangle { width: 2; color: "#E9C04F"; visible: input.cursorVisible }
        EnterKey.type: Qt.EnterKeySearch
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: "Tìm phim hoạt hình"
        onTextEdited: root.changed(text)
        onAccepted: root.submitted(text)
        KxRevealOnFocus { target: input }

        KxText {
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text === ""
            text: "Tìm phim hoạt hình"
            style: FreeHdText.style(15, "#7F8A82")
            Accessible.ignored: true
        }
    }
}
