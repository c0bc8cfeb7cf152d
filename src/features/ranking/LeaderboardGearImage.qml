import QtQuick
import Korvanta

// One gear item: its picture contained in a square, or its title when there is no
// picture or it cannot be shown; a tap, or Return, Enter or Space while it has the
// focus, shows it large. Off `pressable` (the TV strip) it is a picture only.
Item {
    id: root

    property string itemId: ""
    property string title: ""
    property string image: ""
    property real size: 28
    property bool pressable: true

    readonly property bool hasImage: image !== ""
    readonly property bool pictureShown: hasImage && picture.status !== KxNetworkImageItem.Error

    objectName: "leaderboard-gear-" + itemId
    implicitWidth: hasImage ? size : fallback.implicitWidth + 8
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    KxToolTip {
        objectName: "leaderboard-gear-tooltip"
        visible: hover.hovered
        text: root.title
    }

    KxNetworkImage {
        id: picture
        visible: root.hasImage && root.pictureShown
        anchors.fill: parent
        fit: KxBoxFit.Contain
        drawnWidth: root.size
        url: root.image
        // Pressable, the item is read once, as its button.
        semanticsLabel: root.pressable ? "" : root.title
    }
    Text {
        id: fallback
        objectName: "leaderboard-gear-title"
        visible: !root.pictureShown
        anchors.centerIn: parent
        width: root.hasImage ? root.width : implicitWidth
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        color: Theme.gold
        font.family: Theme.fontFamily
        font.pixelSize: 11
    }
    HoverHandler { id: hover }
    function openZoom() {
        zoom.active = true
        zoom.item.showShopItemZoom(root.image, root.title)
    }
    Accessible.role: root.pressable ? Accessible.Button : Accessible.Graphic
    Accessible.name: root.title
    Accessible.focusable: root.pressable
    Accessible.onPressAction: if (root.pressable) root.openZoom()
    activeFocusOnTab: root.pressable
    Keys.onReturnPressed: root.openZoom()
    Keys.onEnterPressed: root.openZoom()
    Keys.onSpacePressed: root.openZoom()
    KxRevealOnFocus { target: root }
    KxFocusRing {
        anchors.fill: parent
        show: root.activeFocus && KxInputMode.keyboard
        radius: 4
        strokeWidth: 2
        gap: 1
    }
    TapHandler {
        enabled: root.pressable
        onTapped: root.openZoom()
    }
    Loader {
        id: zoom
        active: false
        sourceComponent: ShopItemZoom { returnFocusTo: root }
    }
}
