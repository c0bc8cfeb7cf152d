import QtQuick
import Korvanta

// A title the user is watching, with how far they got. Phone form (`tv` false): the
// picture (width × 124 / 220 high, corner radius 12) with the watched fraction along its
// bottom edge, then the title and the subtitle; while focused a gold border lines the
// picture and the card keeps its size. TV form: a card width × 146 / 260 high (corner
// radius 14), the title and subtitle on a dark band along its bottom, the progress over
// the band; while focused it grows to 300 / 260 and wears the ring. `width` defaults to
// 220 (phone) or 260 (TV). `onTap` runs on a tap or an activation key.
KxTvFocusable {
    id: root

    signal tap()

    property string title: ""
    property string subtitle: ""
    property string image: ""
    property real progress: 0
    property bool tv: false
    property real cardWidth: NaN

    readonly property var cardLayout: KxContinueCardRules.layout(tv, cardWidth)

    actionSignal: "tap"
    onActivate: tap()
    enabled: true
    ringRadius: 14
    focusScale: cardLayout.focusScale
    ringWidth: 4
    ringGap: cardLayout.ringGap
    showRing: cardLayout.showRing
    semanticsLabel: KxContinueCardRules.label(title, subtitle)

    Loader {
        sourceComponent: root.tv ? tvForm : phoneForm
    }

    Component {
        id: phoneForm
        Column {
            objectName: "kx-continue-phone"
            width: root.cardLayout.width

            Item {
                objectName: "kx-continue-image-area"
                width: root.cardLayout.width
                height: root.cardLayout.imageHeight

                KxNetworkImage {
                    anchors.fill: parent
                    url: root.image
                    fit: KxBoxFit.Cover
                    drawnWidth: root.cardLayout.decodeForWidth
                    radius: root.cardLayout.radius
                }
                KxProgressBar {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 4
                    value: root.progress
                    fillColor: Theme.gold
                    trackColor: "#2EFFFFFF"
                    radius: 0
                    bottomCornerRadius: root.cardLayout.radius
                }
                Rectangle {
                    objectName: "kx-continue-focus-border"
                    anchors.fill: parent
                    visible: root.focused
                    radius: root.cardLayout.radius
                    color: "transparent"
                    border.color: Theme.gold
                    border.width: 4
                }
            }
            Item { width: 1; height: 6 }
            KxText {
                objectName: "kx-continue-title"
                width: parent.width
                text: root.title
                style: KxTextStyles.itemTitle
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Item { width: 1; height: 6 }
            KxText {
                objectName: "kx-continue-subtitle"
                width: parent.width
                text: root.subtitle
                style: KxTextStyles.itemMeta
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    Component {
        id: tvForm
        Item {
            objectName: "kx-continue-tv"
            implicitWidth: root.cardLayout.width
            implicitHeight: root.cardLayout.imageHeight

            KxNetworkImage {
                anchors.fill: parent
                url: root.image
                fit: KxBoxFit.Cover
                drawnWidth: root.cardLayout.decodeForWidth
                radius: root.cardLayout.radius
            }

            // The band's bottom corners follow the card's: the bottom of a taller rounded
            // box, cut to the band.
            Item {
                id: band
                objectName: "kx-continue-band"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: texts.implicitHeight + 10 + 14
                clip: true

                Rectangle {
                    y: -root.cardLayout.radius
                    width: parent.width
                    height: parent.height + root.cardLayout.radius
                    radius: root.cardLayout.radius
                    color: "#C70A0F0C"
                }
                Column {
                    id: texts
                    x: 12
                    y: 10
                    width: parent.width - 24
                    KxText {
                        objectName: "kx-continue-title"
                        width: parent.width
                        text: root.title
                        style: KxTextStyles.button
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KxText {
                        objectName: "kx-continue-subtitle"
                        width: parent.width
                        text: root.subtitle
                        style: KxTextStyles.itemMeta
                        color: Theme.textSynopsis
                        maximumLineCount: 1
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }

            KxProgressBar {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 4
                value: root.progress
                fillColor: Theme.gold
                trackColor: "transparent"
                radius: 0
                bottomCornerRadius: root.cardLayout.radius
            }
        }
    }
}
