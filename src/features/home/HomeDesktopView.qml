import QtQuick
import Korvanta

// The desktop home page. It takes the keyboard focus after its first frame so that F5,
// Ctrl+R and Cmd+R reload at once (repeats included; nothing while a load runs).
FocusScope {
    id: root
    objectName: "home-desktop"

    HomeViewState {
        id: homeState
        view: root
        desktop: true
    }
    readonly property HomeViewState viewState: homeState

    Component.onCompleted: homeState.focusAfterFirstFrame()

    Keys.onPressed: (event) => {
        if (homeState.isReloadKey(event.key, event.modifiers)) {
            homeState.reload()
            event.accepted = true
        }
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: homeState.body === "content" ? content : homeState.body === "error" ? failure : skeleton
    }

    KxPullToRefresh {
        anchors.fill: body
        flickable: body.item
        busy: homeState.loading
        onRefresh: homeState.reload()
    }

    component Gap: Item {
        width: 1
        height: 28
    }

    Component {
        id: content
        Flickable {
            id: list
            objectName: "home-list"
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: column.implicitHeight + 56

            Column {
                id: column
                x: 32
                y: 28
                width: list.width - 64

                HomeDesktopTopRow {
                    id: topRow
                    width: parent.width
                    home: homeState
                }

                Item {
                    width: parent.width
                    visible: homeState.allEmpty
                    implicitHeight: 120 + empty.implicitHeight
                    KxEmptyState {
                        id: empty
                        objectName: "home-empty"
                        y: 120
                        width: parent.width
                        layout: FormFactor.Desktop
                        title: "Chưa có phim"
                        actionLabel: "Tải lại"
                        onAction: homeState.reload()
                    }
                }

                Column {
                    width: parent.width
                    visible: !homeState.allEmpty

                    readonly property bool secondRenewal: homeState.fromCache && homeState.renewalDue

                    Gap { visible: parent.secondRenewal }
                    HomeRenewalStrip {
                        objectName: "home-renewal-strip"
                        width: parent.width
                        visible: parent.secondRenewal
                        desktop: true
                        home: homeState
                    }
                    Gap { visible: homeState.hasHero && !topRow.overHero }
                    HomeDesktopHero {
                        width: parent.width
                        visible: homeState.hasHero
                        home: homeState
                    }
                    Gap { visible: homeState.showVipPromo }
                    HomeVipPromo {
                        width: parent.width
                        visible: homeState.showVipPromo
                        desktop: true
                        home: homeState
                    }
                    HomeContinueSection {
                        width: parent.width
                        home: homeState
                        desktop: true
                        topGap: 28
                    }
                    Gap { visible: homeState.latestCards.length > 0 }
                    HomeLatestSection {
                        width: parent.width
                        visible: homeState.latestCards.length > 0
                        home: homeState
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: homeState
                        title: "Phim hot"
                        rowKey: "row-hot"
                        cards: homeState.hotCards
                        path: "/bang-xep-hang"
                    }
                    Gap { visible: homeState.donateShown }
                    HomeDonateCard {
                        width: parent.width
                        home: homeState
                        noSideMargins: true
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: homeState
                        title: "Xem nhiều"
                        rowKey: "row-popular"
                        cards: homeState.popularCards
                        path: "/bang-xep-hang"
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: homeState
                        title: "Đang chiếu"
                        rowKey: "row-airing"
                        cards: homeState.airingCards
                        path: homeState.airingPath
                    }
                    Gap { visible: homeState.storyCards.length > 0 }
                    HomeStorySection {
                        width: parent.width
                        home: homeState
                        desktop: true
                    }
                }
            }
        }
    }

    Component {
        id: failure
        Flickable {
            objectName: "home-error-scroll"
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: height + 1
            KxErrorState {
                objectName: "home-error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 560)
                layout: FormFactor.Desktop
                title: homeState.errorTitle
                message: homeState.errorMessage
                icon: homeState.errorNetwork ? KxIcons.wifiOff : ""
                retryLabel: "Thử lại"
                onRetry: homeState.retry()
            }
        }
    }

    Component {
        id: skeleton
        Flickable {
            id: skeletonList
            objectName: "home-skeleton"
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: skeletonColumn.implicitHeight + 56
            Column {
                id: skeletonColumn
                x: 32
                y: 28
                width: skeletonList.width - 64
                KxSkeleton {
                    width: parent.width
                    height: 300
                    radius: 20
                }
                Gap {}
                KxSkeleton {
                    width: 180
                    height: 24
                    radius: 6
                }
                Item { width: 1; height: 14 }
                KxMovieGrid {
                    width: parent.width
                    loading: true
                    skeletonCount: 12
                    shrinkWrap: true
                    interactive: false
                    gap: 16
                    rowSpacing: 20
                    minItemWidth: 150
                    extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
                }
            }
        }
    }
}
