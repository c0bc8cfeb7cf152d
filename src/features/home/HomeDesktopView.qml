import QtQuick
import Korvanta

// The desktop home page. It takes the keyboard focus after its first frame so that F5,
// Ctrl+R and Cmd+R reload at once (repeats included; nothing while a load runs).
FocusScope {
    id: root
    objectName: "home-desktop"

    HomeViewState {
        id: home
        view: root
        desktop: true
    }
    readonly property HomeViewState viewState: home

    Component.onCompleted: home.focusAfterFirstFrame()

    Keys.onPressed: (event) => {
        if (home.isReloadKey(event.key, event.modifiers)) {
            home.reload()
            event.accepted = true
        }
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: home.body === "content" ? content : home.body === "error" ? failure : skeleton
    }

    KxPullToRefresh {
        anchors.fill: body
        flickable: body.item
        busy: home.loading
        onRefresh: home.reload()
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
                    width: parent.width
                    home: home
                }

                Item {
                    width: parent.width
                    visible: home.allEmpty
                    implicitHeight: 120 + empty.implicitHeight
                    KxEmptyState {
                        id: empty
                        objectName: "home-empty"
                        y: 120
                        width: parent.width
                        layout: FormFactor.Desktop
                        title: "Chưa có phim"
                        actionLabel: "Tải lại"
                        onAction: home.reload()
                    }
                }

                Column {
                    width: parent.width
                    visible: !home.allEmpty

                    readonly property bool secondRenewal: home.fromCache && home.renewalDue

                    Gap { visible: parent.secondRenewal }
                    HomeRenewalStrip {
                        objectName: "home-renewal-strip"
                        width: parent.width
                        visible: parent.secondRenewal
                        desktop: true
                        home: home
                    }
                    Gap { visible: home.hasHero }
                    HomeDesktopHero {
                        width: parent.width
                        visible: home.hasHero
                        home: home
                    }
                    Gap { visible: home.showVipPromo }
                    HomeVipPromo {
                        width: parent.width
                        visible: home.showVipPromo
                        desktop: true
                        home: home
                    }
                    HomeContinueSection {
                        width: parent.width
                        home: home
                        desktop: true
                        topGap: 28
                    }
                    Gap { visible: home.latestCards.length > 0 }
                    HomeLatestSection {
                        width: parent.width
                        visible: home.latestCards.length > 0
                        home: home
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: home
                        title: "Phim hot"
                        rowKey: "row-hot"
                        cards: home.hotCards
                        path: "/bang-xep-hang"
                    }
                    Gap { visible: home.donateShown }
                    HomeDonateCard {
                        width: parent.width
                        home: home
                        noSideMargins: true
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: home
                        title: "Xem nhiều"
                        rowKey: "row-popular"
                        cards: home.popularCards
                        path: "/bang-xep-hang"
                    }
                    HomeOneRowSection {
                        width: parent.width
                        home: home
                        title: "Đang chiếu"
                        rowKey: "row-airing"
                        cards: home.airingCards
                        path: home.airingPath
                    }
                    Gap { visible: home.storyCards.length > 0 }
                    HomeStorySection {
                        width: parent.width
                        home: home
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
                title: home.errorTitle
                message: home.errorMessage
                icon: home.errorNetwork ? KxIcons.wifiOff : ""
                retryLabel: "Thử lại"
                onRetry: home.retry()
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
