import QtQuick
import Korvanta

// The gallery on the TV layout: one image at a time fitted to a black panel, Left and
// Right step through the images, Back leaves. The viewer keeps the focus; the Back keys
// are caught around the whole page on key-down only, so holding Back closes once.
FocusScope {
    id: root
    objectName: "tv-gallery-view"

    property MovieGalleryState gallery: null
    readonly property bool viewer: gallery !== null && gallery.status === "viewer"

    focus: true
    // The page's keys come here, not to the screen's own handling.
    Component.onCompleted: forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#050706"
    }

    // Never takes the focus: it hears the keys the page's items leave unhandled.
    Item {
        id: backKeys
        objectName: "tv-gallery-back-keys"
        anchors.fill: parent
        activeFocusOnTab: false

        Keys.onPressed: event => {
            const action = TvGalleryLayout.keyAction(event.key, event.isAutoRepeat)
            if (action === "close") {
                event.accepted = true
                root.gallery.close()
            } else if (action === "consumed" && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
                // Held Back: its repeats are swallowed here.
                event.accepted = true
            }
        }

        Column {
            id: frame
            x: 48
            y: 32
            width: parent.width - 96
            height: parent.height - 32 - 28
            spacing: 18

            // Header.
            Item {
                width: frame.width
                height: 44

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - backHint.width - 16
                    spacing: 14
                    KxText {
                        id: titleText
                        objectName: "tv-gallery-title"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - (counter.visible ? counter.width + 14 : 0)
                                        - (badge.visible ? badge.width + 14 : 0))
                        text: root.viewer ? root.gallery.title : root.gallery && root.gallery.status === "empty" ? root.gallery.title : ""
                        style: KxTextStyles.heroTitleTv
                        font.pixelSize: 30
                        font.weight: 800
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    KxText {
                        id: counter
                        objectName: "tv-gallery-counter"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.viewer
                        text: root.viewer ? "· " + root.gallery.counter : ""
                        color: Theme.textMuted
                        font.pixelSize: 22
                    }
                    Rectangle {
                        id: badge
                        objectName: "tv-gallery-badge"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.viewer && root.gallery.badge !== ""
                        width: badgeText.implicitWidth + 20
                        height: badgeText.implicitHeight + 8
                        radius: 6
                        color: Theme.goldContainer
                        border.width: 1
                        border.color: "#7a6226"
                        KxText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: root.viewer ? root.gallery.badge : ""
                            color: Theme.gold
                            font.pixelSize: 15
                            font.weight: 700
                        }
                    }
                }
                KxText {
                    id: backHint
                    objectName: "tv-gallery-back-hint"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.StyledText
                    text: "Bấm <b><font color=\"#f4f2ed\">Back</font></b> để quay lại"
                    color: Theme.textMuted
                    font.pixelSize: 17
                    Accessible.role: Accessible.Button
                    Accessible.name: "Bấm Back để quay lại"
                    Accessible.onPressAction: root.gallery.close()
                    TapHandler { onTapped: root.gallery.close() }
                }
            }

            // Body.
            Rectangle {
                id: body
                width: frame.width
                height: frame.height - 44 - 18 - 18 - hints.height
                radius: 12
                color: "black"
                clip: true

                KxSkeleton {
                    objectName: "tv-gallery-loading"
                    anchors.fill: parent
                    radius: 12
                    visible: root.gallery !== null && root.gallery.status === "loading"
                }
                KxErrorState {
                    objectName: "tv-gallery-error"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 48)
                    visible: root.gallery !== null && root.gallery.status === "error"
                    layout: FormFactor.Tv
                    icon: root.gallery && root.gallery.errorNetwork ? KxIcons.wifiOff : ""
                    title: root.gallery ? root.gallery.errorTitle : ""
                    message: root.gallery ? root.gallery.errorMessage : ""
                    retryLabel: "Thử lại"
                    onRetry: root.gallery.retry()
                }
                KxEmptyState {
                    objectName: "tv-gallery-empty"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 48)
                    visible: root.gallery !== null && root.gallery.status === "empty"
                    layout: FormFactor.Tv
                    title: "Phim chưa có ảnh"
                }

                // Holds the focus while there is no viewer, so Back still reaches the page.
                Item {
                    focus: !root.viewer
                }

                // The viewer.
                Item {
                    id: viewerItem
                    objectName: "tv-gallery-viewer"
                    anchors.fill: parent
                    visible: root.viewer
                    focus: root.viewer
                    // It holds the focus: a screen reader names the image shown.
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.viewer ? root.gallery.spokenImage : ""
                    onVisibleChanged: if (visible) forceActiveFocus()
                    Component.onCompleted: if (visible) forceActiveFocus()

                    Keys.onPressed: event => {
                        const action = TvGalleryLayout.keyAction(event.key, event.isAutoRepeat)
                        if (action === "previous") {
                            root.gallery.setPage(root.gallery.index - 1)
                            event.accepted = true
                        } else if (action === "next") {
                            root.gallery.setPage(root.gallery.index + 1)
                            event.accepted = true
                        } else if (action === "consumed" && event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back) {
                            event.accepted = true
                        }
                    }

                    Item {
                        id: panel
                        objectName: "tv-gallery-panel"
                        width: parent.width
                        height: parent.height - 36

                        // Keyed by the address: another image replaces the picture.
                        Repeater {
                            model: root.viewer ? [root.gallery.items[root.gallery.index]] : []
                            Item {
                                readonly property size boxSize: TvGalleryLayout.box(modelData.kind, panel.width, panel.height)
                                objectName: "tv-gallery-image-" + modelData.kind
                                anchors.centerIn: parent
                                width: boxSize.width
                                height: boxSize.height
                                KxNetworkImage {
                                    objectName: "tv-gallery-picture"
                                    anchors.fill: parent
                                    url: modelData.url
                                    fit: KxBoxFit.Contain
                                    drawnWidth: width
                                    semanticsLabel: modelData.kind === "poster" ? "Poster"
                                                  : modelData.kind === "banner" ? "Banner" : "Ảnh phim"
                                }
                            }
                        }
                    }

                    TvGalleryArrow {
                        objectName: "tv-gallery-previous"
                        x: 16
                        anchors.verticalCenter: panel.verticalCenter
                        icon: TvGalleryLayout.chevronLeft
                        label: "Ảnh trước"
                        active: root.viewer && root.gallery.canPrevious
                        onStep: root.gallery.setPage(root.gallery.index - 1)
                    }
                    TvGalleryArrow {
                        objectName: "tv-gallery-next"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: panel.verticalCenter
                        icon: TvGalleryLayout.chevronRight
                        label: "Ảnh sau"
                        active: root.viewer && root.gallery.canNext
                        onStep: root.gallery.setPage(root.gallery.index + 1)
                    }

                    // The dots.
                    Row {
                        id: dots
                        objectName: "tv-gallery-dots"
                        readonly property int count: root.viewer ? root.gallery.count : 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 14
                        spacing: 8
                        scale: TvGalleryLayout.dotsScale(count, panel.width)
                        Accessible.ignored: true
                        Repeater {
                            model: dots.count
                            Rectangle {
                                readonly property bool current: root.viewer && index === root.gallery.index
                                objectName: current ? "tv-gallery-dot-current" : "tv-gallery-dot"
                                width: current ? 26 : 10
                                height: 10
                                radius: 5
                                color: current ? Theme.gold : "#2c4a36"
                                Behavior on width { NumberAnimation { duration: 180 } }
                                Behavior on color { ColorAnimation { duration: 180 } }
                            }
                        }
                    }
                }
            }

            // Key hints.
            KxText {
                id: hints
                objectName: "tv-gallery-key-hints"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.StyledText
                text: "<b><font color=\"#f4f2ed\">◀ ▶</font></b> Đổi ảnh&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                      + "<b><font color=\"#f4f2ed\">Quay lại</font></b> Thoát"
                color: Theme.textMuted
                font.pixelSize: 16
                // Read as words, not as the markup that styles them.
                Accessible.name: "◀ ▶ Đổi ảnh, Quay lại Thoát"
            }
        }
    }
}
