import QtQuick
import Korvanta

// "Tải về máy": the episodes to download with their sizes, the quality variant, the
// storage place and its verdict, the network note and the buttons. `sheet` is its
// ConfirmDownloadSheetState; the sheet closes with the number of episodes queued.
DlSheetPopup {
    id: popup
    objectName: "confirm-download-sheet"

    property ConfirmDownloadSheetState sheet: null

    semanticsLabel: "Tải về máy"

    Connections {
        target: popup.sheet
        function onCloseWith(count) { popup.answer(count) }
    }

    // The heading, and the title's name on one line at the right.
    Item {
        width: parent.width
        height: heading.implicitHeight
        DlText {
            id: heading
            text: "Tải về máy"
            size: 18
            weight: Font.Bold
            color: Theme.cream
        }
        DlText {
            objectName: "confirm-download-title"
            anchors.left: heading.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: heading.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: popup.sheet ? popup.sheet.titleName : ""
            size: 13
            color: Theme.textMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // The variant row, only when there is more than one variant to choose from.
    Flow {
        objectName: "confirm-download-variants"
        visible: popup.sheet !== null && popup.sheet.showVariantRow
        width: parent.width
        spacing: 8
        DlText {
            height: 34
            verticalAlignment: Text.AlignVCenter
            text: "Bản tải"
            size: 13
            color: Theme.textMuted
        }
        Repeater {
            // Counted, not listed: a change of state redraws the chips in place, so focus stays.
            model: popup.sheet ? popup.sheet.variantChips.length : 0
            delegate: KxFilterChip {
                required property int index
                readonly property var modelData: popup.sheet ? popup.sheet.variantChips[index] || ({}) : ({})
                objectName: "dl-variant-" + modelData.key
                layout: FormFactor.Phone
                label: modelData.label
                selected: modelData.selected
                semanticsLabel: modelData.accessible
                onTap: {
                    if (modelData.variant < 0)
                        popup.sheet.chooseAuto()
                    else
                        popup.sheet.chooseVariant(modelData.variant)
                }
            }
        }
    }

    // The episodes, scrolling past 253, and the total under them.
    Rectangle {
        objectName: "confirm-download-episodes"
        width: parent.width
        height: Math.min(253, episodeColumn.implicitHeight) + totals.height + 1
        radius: 14
        color: Theme.surfaceHigh
        clip: true

        Flickable {
            id: episodeList
            width: parent.width
            height: Math.min(253, episodeColumn.implicitHeight)
            contentHeight: episodeColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Column {
                id: episodeColumn
                width: parent.width
                Repeater {
                    model: popup.sheet ? popup.sheet.rows.length : 0
                    // A session heading or an episode row.
                    delegate: Item {
                        id: rowItem
                        required property int index
                        readonly property var row: popup.sheet ? popup.sheet.rows[index] || ({}) : ({})
                        objectName: row.key
                        width: episodeColumn.width
                        height: row.kind === "session" ? 40 : 48

                        Item {
                            visible: row.kind === "session"
                            anchors.fill: parent
                            Rectangle {
                                visible: row.dividerAbove
                                width: parent.width
                                height: 1
                                color: Theme.divider
                            }
                            DlText {
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.label
                                size: 13
                                weight: Font.Bold
                                color: Theme.gold
                                Accessible.role: Accessible.Heading
                                Accessible.name: row.label
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                visible: row.dividerBelow
                                width: parent.width
                                height: 1
                                color: Theme.divider
                            }
                        }
                        Item {
                            visible: row.kind === "episode"
                            anchors.fill: parent
                            DlCheckbox {
                                id: box
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                checked: row.checked === true
                                enabled: row.enabled === true
                            }
                            DlText {
                                anchors.left: box.right
                                anchors.leftMargin: 12
                                anchors.right: rightText.left
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.label
                                size: 14
                                color: row.enabled === true ? Theme.cream : Theme.textFaint
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            DlText {
                                id: rightText
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.right || ""
                                size: 13
                                color: row.green === true ? Theme.green : (row.enabled ? Theme.textLight : Theme.textFaint)
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                visible: row.dividerBelow
                                x: 14
                                width: parent.width - 28
                                height: 1
                                color: Theme.divider
                            }
                            TapHandler {
                                enabled: row.enabled === true
                                onTapped: popup.sheet.toggle(row.id)
                            }
                            activeFocusOnTab: row.enabled === true
                            Keys.onPressed: (event) => {
                                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    popup.sheet.toggle(row.id)
                                    event.accepted = true
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: parent.activeFocus
                                color: "transparent"
                                radius: 8
                                border.width: 2
                                border.color: Theme.cream
                            }
                            Accessible.ignored: !visible
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: row.accessible || ""
                            Accessible.checkable: true
                            Accessible.checked: row.checked === true
                            Accessible.onPressAction: if (row.enabled) popup.sheet.toggle(row.id)
                            Accessible.onToggleAction: if (row.enabled) popup.sheet.toggle(row.id)
                            enabled: row.enabled === true
                        }
                    }
                }
            }
        }
        Rectangle {
            anchors.top: episodeList.bottom
            width: parent.width
            height: 1
            color: Theme.divider
        }
        Item {
            id: totals
            anchors.bottom: parent.bottom
            width: parent.width
            height: 40
            DlText {
                objectName: "confirm-download-total-count"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: popup.sheet ? popup.sheet.totalLine : ""
                size: 14
                weight: Font.DemiBold
                color: Theme.cream
            }
            DlText {
                objectName: "confirm-download-total-size"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: popup.sheet ? popup.sheet.totalSize : ""
                size: 14
                weight: Font.DemiBold
                color: Theme.gold
            }
        }
    }

    // The storage places, the free space and the verdict.
    Row {
        objectName: "confirm-download-places"
        width: parent.width
        spacing: 8
        Repeater {
            id: placeButtons
            model: popup.sheet ? popup.sheet.locationButtons.length : 0
            delegate: Rectangle {
                id: placeButton
                required property int index
                readonly property var modelData: popup.sheet ? popup.sheet.locationButtons[index] || ({}) : ({})
                objectName: "dl-place-" + modelData.id
                width: (parent.width - (placeButtons.count - 1) * 8) / Math.max(1, placeButtons.count)
                height: 56
                radius: 12
                color: modelData.selected ? Theme.goldContainer : Theme.surfaceHigh
                border.width: modelData.selected || activeFocus ? 2 : 1
                border.color: activeFocus ? Theme.cream : (modelData.selected ? Theme.gold : Theme.line)
                activeFocusOnTab: true
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        popup.sheet.selectLocation(placeButton.modelData.id)
                        event.accepted = true
                    }
                }
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 20
                    spacing: 2
                    DlText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: placeButton.modelData.name
                        size: 14
                        weight: Font.DemiBold
                        color: Theme.cream
                        elide: Text.ElideRight
                    }
                    DlText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: placeButton.modelData.second
                        size: 12
                        color: Theme.textMuted
                        elide: Text.ElideRight
                    }
                }
                TapHandler { onTapped: popup.sheet.selectLocation(placeButton.modelData.id) }
                Accessible.role: Accessible.Button
                Accessible.name: modelData.accessible
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                Accessible.onPressAction: popup.sheet.selectLocation(placeButton.modelData.id)
            }
        }
    }
    Item {
        width: parent.width
        height: freeText.implicitHeight
        DlText {
            id: freeText
            objectName: "confirm-download-free"
            text: popup.sheet ? popup.sheet.freeLine : ""
            size: 13
            color: Theme.textMuted
        }
        Row {
            anchors.right: parent.right
            visible: popup.sheet !== null && popup.sheet.showAfter
            DlText { text: "Sau khi tải còn "; size: 13; color: Theme.textMuted }
            DlText {
                objectName: "confirm-download-after"
                text: popup.sheet ? popup.sheet.afterValue : ""
                size: 13
                weight: Font.DemiBold
                color: popup.sheet ? popup.sheet.verdictColor : Theme.textMuted
            }
        }
    }
    Rectangle {
        objectName: "confirm-download-verdict"
        width: parent.width
        height: verdictText.implicitHeight + 20
        radius: 12
        color: popup.sheet ? popup.sheet.verdictFill : Theme.surfaceHigh
        border.width: 1
        border.color: popup.sheet ? Qt.alpha(popup.sheet.verdictColor, 0.35) : Theme.line
        DlText {
            id: verdictText
            x: 12
            y: 10
            width: parent.width - 24
            text: popup.sheet ? popup.sheet.verdictMessage : ""
            size: 13
            lineHeightRatio: 1.35
            color: popup.sheet ? popup.sheet.verdictColor : Theme.textMuted
            wrapMode: Text.WordWrap
        }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: verdictText.text
    }

    // The network note, when there is one.
    Row {
        objectName: "confirm-download-network"
        visible: popup.sheet !== null && popup.sheet.networkNote !== ""
        width: parent.width
        spacing: 8
        KxIcon {
            svg: popup.sheet && popup.sheet.noNetwork ? KxIcons.wifiOff : KxIcons.signal
            size: 18
            color: Theme.textMuted
        }
        DlText {
            width: parent.width - 26
            text: popup.sheet ? popup.sheet.networkNote : ""
            size: 12
            lineHeightRatio: 1.4
            color: Theme.textMuted
            wrapMode: Text.WordWrap
        }
    }

    DlText {
        objectName: "confirm-download-error"
        visible: text !== ""
        width: parent.width
        text: popup.sheet ? popup.sheet.error : ""
        size: 13
        color: Theme.coral
        wrapMode: Text.WordWrap
    }

    DlBigButton {
        objectName: "confirm-download-primary"
        label: popup.sheet ? popup.sheet.primaryLabel : ""
        busy: popup.sheet !== null && popup.sheet.busy
        enabled: popup.sheet !== null && popup.sheet.buttonsEnabled
        onTap: popup.sheet.submit(false)
    }
    DlOutlineButton {
        objectName: "confirm-download-cellular"
        visible: label !== ""
        label: popup.sheet ? popup.sheet.secondaryLabel : ""
        enabled: popup.sheet !== null && popup.sheet.buttonsEnabled
        onTap: popup.sheet.submit(true)
    }
}
