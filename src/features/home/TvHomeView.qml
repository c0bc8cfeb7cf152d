import QtQuick
import Korvanta

// The home page on TV: one focus region whose hero buttons, content rows and donation
// card are TvRow sections. From the top: the offline band (stored copy), the hero, the
// first row, the donation card, then the other rows.
TvFocusRegion {
    id: root
    objectName: "tv-home"

    readonly property TvHomeViewState viewState: homeState

    TvHomeViewState {
        id: homeState
        view: root
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    TvHomeSkeleton {
        anchors.fill: parent
        visible: homeState.body === "skeleton"
    }

    KxEmptyState {
        objectName: "tv-home-empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 640)
        visible: homeState.body === "empty"
        focus: visible
        title: "Chưa có phim"
        message: "Thử tải lại sau ít phút."
        actionLabel: "Tải lại"
        onAction: homeState.retry()
    }

    KxErrorState {
        objectName: "tv-home-error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 640)
        visible: homeState.body === "error"
        focus: visible
        title: homeState.errorTitle
        message: homeState.errorMessage
        icon: homeState.errorNetwork ? KxIcons.wifiOff : ""
        retryLabel: "Thử lại"
        onRetry: homeState.retry()
    }

    Flickable {
        id: scroll
        objectName: "tv-home-scroll"
        anchors.fill: parent
        visible: homeState.body === "content"
        contentWidth: width
        contentHeight: page.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            width: scroll.width
            spacing: 28

            // The band, the hero and the first row: brought back into view together
            // when the focus comes up into the first row and it fits.
            Column {
                id: topBlock
                objectName: "tv-home-top"
                width: page.width
                spacing: 28
                topPadding: 24

                Column {
                    id: heroBlock
                    objectName: "tv-home-hero-block"
                    width: page.width
                    spacing: 24
                    visible: homeState.fromCache || homeState.hasHero

                    TvStaleBand {
                        x: 48
                        width: parent.width - 96
                        visible: homeState.fromCache
                    }
                    Loader {
                        width: parent.width
                        active: homeState.hasHero
                        visible: active
                        sourceComponent: TvHomeHero {
                            home: homeState
                            revealItem: heroBlock
                        }
                    }
                }

                Repeater {
                    model: homeState.topRows
                    TvHomeContentRow {
                        width: page.width
                        home: homeState
                        revealItem: topBlock
                    }
                }
            }

            Loader {
                width: page.width
                active: homeState.donateShown
                visible: active
                sourceComponent: TvHomeDonateCard {
                    width: page.width
                    home: homeState
                }
            }

            Repeater {
                model: homeState.laterRows
                TvHomeContentRow {
                    width: page.width
                    home: homeState
                }
            }
        }
    }
}
