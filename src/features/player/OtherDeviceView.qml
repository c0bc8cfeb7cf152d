import QtQuick
import Korvanta

// The other-device question, or the note that this device was stopped: heading, body,
// the playing device's card and the note (pending only), the error box, and the two
// buttons. Desktop: side panel beside the main column from 840 wide, above it when
// narrower. Phone and TV: one column with the buttons pushed to the bottom.
Item {
    id: root
    objectName: "other-device-view"

    required property OtherDeviceViewState deviceView
    readonly property int layout: FormFactor.layout
    readonly property bool desktop: layout === FormFactor.Desktop
    readonly property bool twoColumns: desktop && deviceView.twoColumns(width)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    OtherDeviceSidePanel {
        objectName: "other-device-side-panel"
        visible: root.twoColumns
        width: root.width / 2
        height: root.height
        icon: root.deviceView.tileIcon
        text: root.deviceView.sideText
    }

    Flickable {
        id: flick
        objectName: "other-device-scroll"
        x: root.twoColumns ? root.width / 2 : 0
        width: root.twoColumns ? root.width / 2 : root.width
        height: root.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, page.implicitHeight)
        clip: true

        Column {
            id: page
            width: flick.width
            topPadding: root.twoColumns ? Math.max(32, (flick.height - main.implicitHeight) / 2) : (root.desktop ? 0 : 24)
            bottomPadding: root.desktop ? 32 : 24
            spacing: root.desktop ? 32 : 0

            OtherDeviceSidePanel {
                objectName: "other-device-side-panel-top"
                visible: root.desktop && !root.twoColumns
                width: parent.width
                height: Math.max(360, implicitHeight)
                icon: root.deviceView.tileIcon
                text: root.deviceView.sideText
            }

            Column {
                id: main
                objectName: "other-device-main"
                width: root.desktop ? Math.min(400, flick.width - 48) : flick.width - 48
                x: (flick.width - width) / 2
                spacing: 16

                Column {
                    id: upper
                    width: parent.width
                    spacing: 16

                    Rectangle {
                        objectName: "other-device-tile"
                        visible: !root.desktop
                        width: 56
                        height: 56
                        radius: 16
                        color: Theme.surface
                        KxIcon {
                            anchors.centerIn: parent
                            svg: root.deviceView.tileIcon
                            size: 28
                            color: Theme.gold
                        }
                    }

                    KxText {
                        objectName: "other-device-heading"
                        width: parent.width
                        text: root.deviceView.heading
                        style: KxTextStyles.sized(KxTextStyles.pageHeading, root.desktop ? 28 : 24)
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    KxText {
                        objectName: "other-device-body"
                        width: parent.width
                        text: root.deviceView.body
                        style: KxTextStyles.body
                        color: Theme.textSynopsis
                        wrapMode: Text.Wrap
                    }

                    OtherDeviceCard {
                        objectName: "other-device-card"
                        visible: root.deviceView.showsCard
                        width: parent.width
                        deviceView: root.deviceView
                    }

                    KxText {
                        objectName: "other-device-note"
                        visible: root.deviceView.showsNote
                        width: parent.width
                        text: root.deviceView.note
                        style: KxTextStyles.itemMeta
                        wrapMode: Text.Wrap
                    }

                    Rectangle {
                        objectName: "other-device-error"
                        visible: root.deviceView.errorText !== ""
                        width: parent.width
                        height: errorLabel.implicitHeight + 24
                        radius: 10
                        color: Theme.errorContainer
                        KxText {
                            id: errorLabel
                            x: 12
                            y: 12
                            width: parent.width - 24
                            text: root.deviceView.errorText
                            style: KxTextStyles.body
                            color: Theme.onErrorContainer
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }
                }

                // Pushes the buttons to the bottom on phone and TV.
                Item {
                    visible: !root.desktop
                    width: 1
                    height: Math.max(0, flick.height - page.topPadding - page.bottomPadding - upper.height
                                        - buttons.height - 2 * main.spacing)
                }

                Column {
                    id: buttons
                    width: parent.width
                    spacing: 8

                    KxPrimaryButton {
                        id: primary
                        objectName: "other-device-take-over"
                        width: parent.width
                        expand: true
                        height: root.desktop ? 50 : 52
                        size: KxButtonSize.Large
                        label: root.deviceView.primaryLabel
                        loading: root.deviceView.busy
                        onPressed: root.deviceView.takeOver()
                        Component.onCompleted: if (root.layout === FormFactor.Tv) forceActiveFocus()
                    }

                    KxTextButton {
                        objectName: "other-device-leave"
                        width: parent.width
                        expand: true
                        size: KxButtonSize.Medium
                        height: 44
                        label: root.deviceView.secondaryLabel
                        enabled: !root.deviceView.busy
                        onPressed: root.deviceView.leave()
                    }
                }
            }
        }
    }
}
