import QtQuick
import Korvanta

// The selected category: each section's heading, then its cards in a grid whose columns
// follow the available width.
Column {
    id: root
    objectName: "shop-catalogue-view"

    required property ShopScreenState shopState
    property bool desktop: false
    readonly property real gap: desktop ? 16 : 10
    readonly property int columns: shopState.catalogColumns(width, desktop)
    readonly property real cardWidth: (width - (columns - 1) * gap) / columns

    spacing: 14

    KxEmptyState {
        visible: root.shopState.sections.length === 0
        width: root.width
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        title: "Chưa có vật phẩm nào"
    }
    Repeater {
        model: root.shopState.sections
        delegate: Column {
            required property var modelData
            width: root.width
            spacing: 10
            Text {
                visible: modelData.title !== ""
                text: modelData.title
                color: Theme.cream
                font.pixelSize: 16
                font.bold: true
                textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: root.gap
                Repeater {
                    model: modelData.items
                    delegate: ShopItemCard {
                        required property var modelData
                        width: root.cardWidth
                        card: modelData
                        desktop: root.desktop
                        onActivated: root.shopState.pressItem(modelData.id)
                    }
                }
            }
        }
    }
}
