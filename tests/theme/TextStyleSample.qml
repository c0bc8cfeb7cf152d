import QtQuick
import Korvanta

// Every named text style on a Vietnamese sample, and every palette colour as a swatch.
Rectangle {
    id: root
    color: Theme.background

    required property var styleNames
    required property var paletteNames

    Row {
        x: 24
        y: 20
        spacing: 40

        Column {
            spacing: 8
            Repeater {
                model: root.styleNames
                delegate: KxText {
                    required property string modelData
                    objectName: "style-" + modelData
                    width: 660
                    wrapMode: Text.WordWrap
                    style: KxTextStyles[modelData]
                    text: style.lineHeight > 0
                          ? modelData + " · Ngày xửa ngày xưa, ở một làng nhỏ ven sông, có chàng kiếm khách trẻ tuổi luyện võ suốt đêm dưới ánh trăng."
                          : modelData + " · Phim hoạt hình đặc sắc"
                }
            }
        }

        Grid {
            columns: 4
            spacing: 10
            Repeater {
                model: root.paletteNames
                delegate: Column {
                    required property string modelData
                    spacing: 4
                    Rectangle {
                        objectName: "swatch-" + modelData
                        width: 120
                        height: 44
                        radius: 8
                        color: Theme[modelData]
                        border.color: Theme.lineStrong
                        border.width: 1
                    }
                    KxText {
                        style: KxTextStyles.itemMeta
                        text: modelData
                    }
                    KxText {
                        style: KxTextStyles.navLabel
                        text: String(Theme[modelData])
                    }
                }
            }
        }
    }

    // The theme's buttons as QML resolves them: filled at rest, hovered and disabled,
    // and a focused elevated and text button wearing the gold outline.
    Row {
        x: 724
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 12
        Repeater {
            model: [
                { label: "Xem ngay", kind: Theme.Filled, enabled: true, hovered: false, focused: false },
                { label: "Di chuột", kind: Theme.Filled, enabled: true, hovered: true, focused: false },
                { label: "Tắt", kind: Theme.Filled, enabled: false, hovered: false, focused: false },
                { label: "Đang chọn", kind: Theme.Elevated, enabled: true, hovered: false, focused: true },
                { label: "Bỏ qua", kind: Theme.Text, enabled: true, hovered: false, focused: true }
            ]
            delegate: Rectangle {
                required property var modelData
                required property int index
                readonly property var look: Theme.buttonLook(modelData.kind, modelData.enabled, modelData.hovered,
                                                             modelData.focused)
                objectName: "button-" + index
                width: Math.max(look.minWidth, label.implicitWidth + 2 * look.horizontalPadding)
                height: look.minHeight
                radius: look.radius
                color: look.background
                border.color: look.borderColor
                border.width: look.borderWidth
                KxText {
                    id: label
                    anchors.centerIn: parent
                    style: parent.look.label
                    text: parent.modelData.label
                }
            }
        }
    }
}
