import QtQuick
import Korvanta

// Every button of the kit in each state, and every icon, for people to look at. Cells
// named "cell-<row>-hover" and "cell-<row>-focus" are put in that state by the test,
// one at a time, and copied into the sheet. On a TV device the sheet is drawn on the
// TV design canvas.
Rectangle {
    id: root
    color: Theme.background

    readonly property var states: ["rest", "hover", "focus", "disabled", "loading"]
    readonly property var stateNames: ["Bình thường", "Di chuột", "Đang chọn (phím)", "Không có hành động", "Đang tải"]

    component Cell: Item {
        id: cell
        required property string row
        required property string state
        required property Component active
        required property Component inert
        property bool canLoad: true
        objectName: "cell-" + row + "-" + state
        width: 210
        height: 84
        Loader {
            id: loader
            objectName: "button-" + cell.row + "-" + cell.state
            anchors.centerIn: parent
            active: cell.state !== "loading" || cell.canLoad
            sourceComponent: cell.state === "disabled" ? cell.inert : cell.active
            onLoaded: if (cell.state === "loading") item.loading = true
        }
    }

    component VariantRow: Row {
        id: variantRow
        required property string name
        required property string title
        required property Component active
        required property Component inert
        property bool canLoad: true
        property real cellHeight: 84
        KxText {
            width: 170
            height: variantRow.cellHeight
            verticalAlignment: Text.AlignVCenter
            style: KxTextStyles.itemTitle
            text: variantRow.title
        }
        Repeater {
            model: root.states
            Cell {
                required property string modelData
                row: variantRow.name
                state: modelData
                active: variantRow.active
                inert: variantRow.inert
                canLoad: variantRow.canLoad
                height: variantRow.cellHeight
            }
        }
    }

    Component { id: primaryA; KxPrimaryButton { label: "Xem ngay"; icon: KxIcons.play; onPressed: {} } }
    Component { id: primaryN; KxPrimaryButton { label: "Xem ngay"; icon: KxIcons.play } }
    Component { id: altA; KxSecondaryButton { label: "Chi tiết"; onPressed: {} } }
    Component { id: altN; KxSecondaryButton { label: "Chi tiết" } }
    Component { id: highA; KxSecondaryButton { label: "Chi tiết"; tone: KxSecondaryTone.High; onPressed: {} } }
    Component { id: highN; KxSecondaryButton { label: "Chi tiết"; tone: KxSecondaryTone.High } }
    Component { id: outlineA; KxOutlineButton { label: "Tải xuống"; icon: KxIcons.download; onPressed: {} } }
    Component { id: outlineN; KxOutlineButton { label: "Tải xuống"; icon: KxIcons.download } }
    Component { id: strongA; KxOutlineButton { label: "Bỏ qua"; strongBorder: true; onPressed: {} } }
    Component { id: strongN; KxOutlineButton { label: "Bỏ qua"; strongBorder: true } }
    Component { id: textA; KxTextButton { label: "Quên mật khẩu?"; height: 36; padding: 10; onPressed: {} } }
    Component { id: textN; KxTextButton { label: "Quên mật khẩu?"; height: 36; padding: 10 } }
    Component { id: coralA; KxTextButton { label: "Xoá"; destructive: true; height: 36; padding: 10; onPressed: {} } }
    Component { id: coralN; KxTextButton { label: "Xoá"; destructive: true; height: 36; padding: 10 } }
    Component { id: iconA; KxIconButton { icon: KxIcons.bell; label: "Thông báo"; background: Theme.surfaceHigh; showDot: true; onPressed: {} } }
    Component { id: iconN; KxIconButton { icon: KxIcons.bell; label: "Thông báo"; background: Theme.surfaceHigh; showDot: true } }
    Component { id: tvA; KxTvButton { label: "Xem ngay"; icon: KxIcons.play; onPressed: {} } }
    Component { id: tvN; KxTvButton { label: "Xem ngay"; icon: KxIcons.play } }
    Component { id: tvIconA; KxTvButton { icon: KxIcons.heart; semanticsLabel: "Yêu thích"; onPressed: {} } }
    Component { id: tvIconN; KxTvButton { icon: KxIcons.heart } }

    TvDesignScale {
        anchors.fill: parent
        active: FormFactor.deviceKind === FormFactor.Tv

        Column {
            x: 24
            y: 20
            spacing: 4

            KxText {
                style: KxTextStyles.pageHeading
                text: "Nút và biểu tượng · " + (FormFactor.deviceKind === FormFactor.Tv ? "TV" : "máy tính")
            }
            Row {
                Item { width: 170; height: 30 }
                Repeater {
                    model: root.stateNames
                    KxText {
                        required property string modelData
                        width: 210
                        horizontalAlignment: Text.AlignHCenter
                        style: KxTextStyles.itemMeta
                        text: modelData
                    }
                }
            }
            VariantRow { name: "primary"; title: "Primary"; active: primaryA; inert: primaryN }
            VariantRow { name: "alt"; title: "Secondary · alt"; active: altA; inert: altN }
            VariantRow { name: "high"; title: "Secondary · high"; active: highA; inert: highN }
            VariantRow { name: "outline"; title: "Outline"; active: outlineA; inert: outlineN }
            VariantRow { name: "strong"; title: "Outline · strong"; active: strongA; inert: strongN }
            VariantRow { name: "text"; title: "Text"; active: textA; inert: textN; canLoad: false }
            VariantRow { name: "coral"; title: "Text · destructive"; active: coralA; inert: coralN; canLoad: false }
            VariantRow { name: "icon"; title: "Icon"; active: iconA; inert: iconN; canLoad: false; cellHeight: 96 }
            VariantRow { name: "tv"; title: "TV"; active: tvA; inert: tvN; canLoad: false; cellHeight: 90 }
            VariantRow { name: "tvicon"; title: "TV · icon"; active: tvIconA; inert: tvIconN; canLoad: false; cellHeight: 90 }

            Row {
                height: 84
                spacing: 24
                KxText { width: 146; anchors.verticalCenter: parent.verticalCenter; style: KxTextStyles.itemTitle; text: "Kích thước" }
                KxPrimaryButton { anchors.verticalCenter: parent.verticalCenter; size: KxButtonSize.Small; label: "Nhỏ"; onPressed: {} }
                KxPrimaryButton { anchors.verticalCenter: parent.verticalCenter; size: KxButtonSize.Medium; label: "Vừa"; onPressed: {} }
                KxPrimaryButton { anchors.verticalCenter: parent.verticalCenter; size: KxButtonSize.Large; label: "Lớn"; icon: KxIcons.crown; onPressed: {} }
                KxSpinner { anchors.verticalCenter: parent.verticalCenter; size: 32; color: Theme.gold; semanticsLabel: "Đang tải" }
                KxSecondaryButton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 150
                    label: "Một nhãn rất dài không vừa chỗ"
                    onPressed: {}
                }
            }

            KxText { topPadding: 8; style: KxTextStyles.sectionTitle; text: "Biểu tượng" }
            Grid {
                columns: 10
                columnSpacing: 4
                rowSpacing: 6
                Repeater {
                    model: KxIcons.names
                    Column {
                        required property string modelData
                        width: 118
                        spacing: 4
                        KxIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            svg: KxIcons[parent.modelData]
                            size: 28
                        }
                        KxText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            style: KxTextStyles.itemMeta
                            text: parent.modelData
                        }
                    }
                }
            }
            Row {
                topPadding: 10
                spacing: 18
                KxText { width: 146; style: KxTextStyles.itemTitle; text: "Màu và cỡ" }
                Repeater {
                    model: [Theme.gold, Theme.coral, Theme.green, Theme.textMuted, Theme.textFaint]
                    KxIcon { required property color modelData; svg: KxIcons.heart; size: 22; color: modelData }
                }
                KxIcon { svg: KxIcons.play; size: 16; color: Theme.gold }
                KxIcon { svg: KxIcons.play; size: 24; color: Theme.gold }
                KxIcon { svg: KxIcons.play; size: 40; color: Theme.gold }
                Item {
                    width: 22
                    height: 22
                    KxAmbient.textColor: Theme.orange
                    KxIcon { svg: KxIcons.settings; size: 22 }
                }
            }
        }
    }
}
