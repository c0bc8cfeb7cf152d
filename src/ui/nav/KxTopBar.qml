import QtQuick
import Korvanta

// A page's header on phone: the back button "Quay lại", the title on one line, then the
// page's trailing actions. `onBack` is the page's own back action; without one the back
// button pops the current page when there is one to pop. 60 high; the top safe area
// is kept clear.
KxTopBarItem {
    id: root
    objectName: "kx-top-bar"

    default property alias actions: actionRow.data
    property real safeAreaTop: 0

    implicitWidth: 360
    implicitHeight: safeAreaTop + 60

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Row {
        id: row
        x: 16
        y: root.safeAreaTop + 12
        width: Math.max(0, root.width - 32)
        height: 44
        spacing: 0

        KxIconButton {
            id: backButton
            objectName: "kx-top-bar-back"
            anchors.verticalCenter: parent.verticalCenter
            icon: KxIcons.back
            label: root.backLabel
            size: 44
            iconSize: 22
            color: Theme.cream
            showDot: false
            onPressed: root.goBack()
        }
        Item { width: 4; height: 1 }
        KxText {
            objectName: "kx-top-bar-title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - backButton.width - 4 - actionRow.width)
            style: KxTextStyles.pageTitle
            text: root.title
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
