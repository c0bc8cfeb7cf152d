import QtQuick
import Korvanta

// A square QR panel: the code of `qrData` drawn at 86 % of the edge (a 7 % quiet margin
// on every side) in dark modules on the panel's colour, or the placeholder while there is
// no data. Announced as one image labelled `semanticsLabel`; the code itself is silent.
Rectangle {
    id: root

    property real size: 340
    property string qrData: ""
    property string semanticsLabel: ""
    property Component placeholder: null

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    radius: 24
    color: "#FFFFFF"

    Accessible.role: Accessible.Graphic
    Accessible.name: root.semanticsLabel

    TvQrCode {
        objectName: "tv-qr"
        anchors.centerIn: parent
        width: root.size * (1 - 2 * 0.07)
        height: width
        visible: root.qrData !== ""
        text: root.qrData
        Accessible.ignored: true
    }

    Loader {
        objectName: "tv-qr-placeholder"
        anchors.centerIn: parent
        active: root.qrData === "" && root.placeholder !== null
        sourceComponent: root.placeholder
    }
}
