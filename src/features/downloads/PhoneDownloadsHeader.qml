import QtQuick
import Korvanta

// The top of the phone downloads page: heading, storage bar and figures of the current
// place, the place row, the move in progress, the VIP notice and the Wi-Fi-only rule.
Column {
    id: root
    objectName: "phone-downloads-header"

    property PhoneDownloadsViewState downloads

    spacing: 12

    PhoneDownloadsHeading {}

    Rectangle {
        objectName: "phone-downloads-bar"
        width: root.width
        height: 8
        radius: 4
        color: Theme.line
        Accessible.role: Accessible.ProgressBar
        Accessible.name: root.downloads.storageLabel
        Rectangle {
            width: parent.width * root.downloads.storageFraction
            height: parent.height
            radius: 4
            color: Theme.gold
        }
    }

    Item {
        width: root.width
        height: usedLine.implicitHeight
        KxText {
            id: usedLine
            objectName: "phone-downloads-used"
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: Theme.textMuted
            text: root.downloads.usedText
        }
        KxText {
            objectName: "phone-downloads-free"
            anchors.right: parent.right
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: Theme.textMuted
            text: root.downloads.freeText
        }
    }

    // The place row.
    Item {
        width: root.width
        height: 44
        KxText {
            id: placeCaption
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            text: "Nơi lưu"
            Accessible.ignored: true
        }
        // The box is the one control of the row: it carries the caption in its name.
        KxTvFocusable {
            id: placeBox
            objectName: "phone-downloads-place"
            anchors.left: placeCaption.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            height: parent.height
            enabled: root.downloads.placeEnabled
            ringRadius: 10
            ringWidth: 2
            ringGap: 1
            semanticsLabel: root.downloads.placeLabel
            Accessible.role: Accessible.Button
            onActivate: root.downloads.pickLocation()

            Rectangle {
                radius: 10
                color: Theme.surface
                border.width: 1
                border.color: Theme.line
                opacity: root.downloads.placeEnabled ? 1 : 0.6
                KxText {
                    objectName: "phone-downloads-place-text"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    elide: Text.ElideRight
                    text: root.downloads.placeText
                    Accessible.ignored: true
                }
                KxIcon {
                    id: chevron
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    svg: AuthIcons.chevronDown
                    size: 18
                    color: Theme.textMuted
                }
            }
        }
    }

    Row {
        objectName: "phone-downloads-move"
        visible: root.downloads.moveText !== ""
        spacing: 8
        KxSpinner {
            size: 16
            color: Theme.gold
            anchors.verticalCenter: parent.verticalCenter
        }
        KxText {
            objectName: "phone-downloads-move-text"
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: Theme.textMuted
            text: root.downloads.moveText
        }
    }

    Rectangle {
        objectName: "phone-downloads-vip"
        visible: root.downloads.vipNotice
        width: root.width
        height: visible ? Math.max(52, vipRow.height + 20) : 0
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.gold
        Item {
            id: vipRow
            x: 12
            width: parent.width - 24
            height: Math.max(vipText.implicitHeight, vipBuy.visible ? vipBuy.height : 0)
            anchors.verticalCenter: parent.verticalCenter
            KxIcon {
                id: crown
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.crown
                size: 20
                color: Theme.gold
            }
            KxText {
                id: vipText
                anchors.left: crown.right
                anchors.leftMargin: 10
                anchors.right: vipBuy.visible ? vipBuy.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                style: KxTextStyles.sized(KxTextStyles.body, 13)
                wrapMode: Text.WordWrap
                text: root.downloads.vipText
            }
            KxTextButton {
                id: vipBuy
                objectName: "phone-downloads-vip-buy"
                visible: root.downloads.vipButton
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: "Mua VIP"
                semanticsLabel: "Mua VIP"
                onPressed: root.downloads.buyVip()
            }
        }
    }

    Item {
        width: root.width
        height: 36
        KxText {
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            text: "Chỉ tải khi có Wi-Fi"
            // The switch says it.
            Accessible.ignored: true
        }
        DlSwitch {
            objectName: "phone-downloads-wifi"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            value: root.downloads.wifiOnly
            label: "Chỉ tải khi có Wi-Fi"
            onChanged: (on) => root.downloads.setWifiOnly(on)
        }
    }

    KxText {
        objectName: "phone-downloads-cellular"
        visible: root.downloads.cellularNote
        width: root.width
        style: KxTextStyles.sized(KxTextStyles.body, 12)
        color: Theme.textMuted
        wrapMode: Text.WordWrap
        text: "Lần này đang cho tải bằng dữ liệu di động theo lựa chọn của bạn."
    }
}
