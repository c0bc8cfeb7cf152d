import QtQuick
import Korvanta

// The profile's round avatar: the picture being uploaded, else the picture at its
// address, else the initials; while busy a dark veil with the gold spinner. Spoken as one
// image, "Ảnh đại diện".
Rectangle {
    id: root
    objectName: "profile-avatar"

    property string initials: ""
    property string avatarUrl: ""
    property string previewSource: ""
    property bool busy: false
    property real size: 88
    // What surrounds the circle: the preview's square corners are painted over with it.
    property color cornerColor: Theme.background

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Theme.greenContainer
    clip: true

    Accessible.role: Accessible.Graphic
    Accessible.name: "Ảnh đại diện"

    Image {
        objectName: "profile-avatar-preview"
        anchors.fill: parent
        visible: root.previewSource !== ""
        source: root.previewSource
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.size * FormFactor.devicePixelRatio
        asynchronous: true
        Accessible.ignored: true
    }
    Canvas {
        anchors.fill: parent
        visible: root.previewSource !== ""
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = root.cornerColor
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI, true)
            ctx.fill()
        }
        Accessible.ignored: true
    }
    KxNetworkImage {
        objectName: "profile-avatar-image"
        anchors.fill: parent
        visible: root.previewSource === "" && root.avatarUrl !== ""
        url: visible ? root.avatarUrl : ""
        radius: root.size / 2
        drawnWidth: root.size
        Accessible.ignored: true
    }
    KxText {
        objectName: "profile-initials"
        anchors.centerIn: parent
        visible: root.previewSource === "" && root.avatarUrl === ""
        text: root.initials
        style: KxTextStyles.itemTitle
        font.pixelSize: 30
        font.weight: Font.Bold
        color: Theme.onGreenContainer
        Accessible.ignored: true
    }
    Rectangle {
        objectName: "profile-avatar-busy"
        anchors.fill: parent
        visible: root.busy
        radius: root.radius
        color: Qt.rgba(0, 0, 0, 0.8)
        KxSpinner {
            anchors.centerIn: parent
            size: 24
            color: Theme.gold
            semanticsLabel: "Đang tải"
            Accessible.ignored: true
        }
    }
}
