import QtQuick
import QtQuick.Shapes
import Korvanta

// The square logo, `size` on each side, clipped to corner radius `radius`. When the
// logo picture cannot be loaded, a drawn mark takes its place: the product name's last
// two characters in gold on a dark diagonal gradient. With a `semanticsLabel` it is
// announced as one image, without one it is silent.
Item {
    id: root

    property real size: 40
    property real radius: 0
    property string semanticsLabel: ""
    // The picture: the brand's logo unless told otherwise.
    property string source: KxBrand.logoSource

    implicitWidth: size
    implicitHeight: size

    // The drawn replacement: keyed "kx-logo-fallback".
    component FallbackMark: Item {
        id: mark
        property real size: 40
        property real radius: 0
        objectName: "kx-logo-fallback"
        width: size
        height: size

        function roundedSquare(s, r) {
            return "M " + r + " 0 L " + (s - r) + " 0 A " + r + " " + r + " 0 0 1 " + s + " " + r
                 + " L " + s + " " + (s - r) + " A " + r + " " + r + " 0 0 1 " + (s - r) + " " + s
                 + " L " + r + " " + s + " A " + r + " " + r + " 0 0 1 0 " + (s - r)
                 + " L 0 " + r + " A " + r + " " + r + " 0 0 1 " + r + " 0 Z"
        }

        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0
                    x2: mark.size; y2: mark.size
                    GradientStop { position: 0; color: Theme.goldContainer }
                    GradientStop { position: 1; color: Theme.surfaceHigh }
                }
                PathSvg { path: mark.roundedSquare(mark.size, Math.min(mark.radius, mark.size / 2)) }
            }
        }
        Text {
            anchors.centerIn: parent
            text: KxBrand.nameTail
            color: Theme.gold
            font.family: Theme.fontFamily
            font.weight: 800
            font.pixelSize: Math.max(1, 0.38 * mark.size)
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }

    KxLogoImage {
        id: picture
        objectName: "kx-logo-image"
        anchors.fill: parent
        visible: loaded
        source: root.source
        radius: root.radius
    }

    Loader {
        anchors.fill: parent
        active: !picture.loaded
        sourceComponent: FallbackMark {
            size: root.size
            radius: root.radius
        }
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: root.semanticsLabel
    Accessible.ignored: root.semanticsLabel === ""
}
