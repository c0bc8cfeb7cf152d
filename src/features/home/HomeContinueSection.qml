import QtQuick
import Korvanta

// "Xem tiếp": the signed-in user's unfinished titles, or the sign-in prompt. Takes no
// space when a signed-in user has nothing to continue. Phone: a scrolling row of 220
// wide cards; desktop: one row sized to the width.
Item {
    id: root
    objectName: "home-continue"

    required property HomeViewState home
    property bool desktop: false
    property real topGap: 22

    readonly property string mode: home.continueMode
    readonly property real inset: desktop ? 0 : 16
    readonly property real gap: desktop ? 14 : 10
    readonly property var columns: home.continueColumns(width)

    visible: mode !== "none"
    implicitHeight: visible ? column.y + column.implicitHeight : 0

    Column {
        id: column
        y: root.topGap
        width: root.width

        KxSectionHeader {
            x: root.inset
            width: root.width - 2 * root.inset
            title: "Xem tiếp"
            layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
            actionLabel: root.home.signedIn ? "Lịch sử" : ""
            onAction: root.home.push("/lich-su-xem")
        }
        Item { width: 1; height: root.gap }

        Loader {
            width: root.width
            sourceComponent: root.mode === "signin" ? prompt : root.desktop ? desktopRow : phoneRow
        }
    }

    Component {
        id: prompt
        Item {
            implicitHeight: box.implicitHeight
            HomeSignInPrompt {
                id: box
                x: root.inset
                width: root.width - 2 * root.inset
                home: root.home
                message: "Đăng nhập để xem tiếp các tập đang xem dở."
            }
        }
    }

    Component {
        id: phoneRow
        ListView {
            implicitHeight: 124 + 56
            orientation: ListView.Horizontal
            leftMargin: 16
            rightMargin: 16
            spacing: 12
            clip: true
            model: root.mode === "loading" ? 2 : root.home.continueCards
            delegate: root.mode === "loading" ? placeholder : phoneCard
        }
    }
    Component {
        id: placeholder
        KxSkeleton { width: 220; height: 124; radius: 12 }
    }
    Component {
        id: phoneCard
        KxContinueCard {
            required property var modelData
            cardWidth: 220
            title: modelData.title
            subtitle: modelData.subtitle
            image: modelData.image
            progress: modelData.progress
            onTap: root.home.push(modelData.path)
        }
    }

    Component {
        id: desktopRow
        Row {
            spacing: 16
            Repeater {
                model: root.mode === "loading" ? root.columns.count : 0
                delegate: KxSkeleton {
                    width: root.columns.cardWidth
                    height: 124 * root.columns.cardWidth / 220
                    radius: 12
                }
            }
            Repeater {
                model: root.mode === "cards" ? root.home.continueCards.slice(0, root.columns.count) : []
                delegate: KxContinueCard {
                    required property var modelData
                    objectName: "home-continue-card"
                    cardWidth: root.columns.cardWidth
                    title: modelData.title
                    subtitle: modelData.subtitle
                    image: modelData.image
                    progress: modelData.progress
                    onTap: root.home.push(modelData.path)
                }
            }
        }
    }
}
