import QtQuick
import Korvanta

// The desktop back button: the back icon and "Velmira HD".
FreeHdTap {
    id: root
    objectName: "freehd-back"

    radius: 10
    height: 40
    width: backRow.implicitWidth + 16
    Accessible.name: "Velmira HD"

    Row {
        id: backRow
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        KxIcon {
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.back
            size: 20
            color: "#F4F2ED"
        }
        KxText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Velmira HD"
            style: FreeHdText.style(15, "#F4F2ED", 0, Font.DemiBold)
        }
    }
}
