import QtQuick
import Korvanta

// The phone home page: the home top bar over a pull-to-refresh body that shows the
// sections, the error state or the skeleton.
Item {
    id: root
    objectName: "home-phone-view"

    HomeViewState {
        id: homeState
        view: root
        desktop: false
    }
    readonly property HomeViewState viewState: homeState

    KxHomeTopBar {
        id: bar
        width: root.width
        unreadCount: homeState.unreadCount
        onSearch: homeState.replace("/tim-kiem")
        onNotifications: homeState.push("/thong-bao")
    }

    Loader {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: root.bottom
        width: root.width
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
        height: 22
    }

    Component {
        id: content
        Flickable {
            id: list
            objectName: "home-list"
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: column.implicitHeight + 24
            clip: true

            Column {
                id: column
                width: list.width

                HomeOfflineStrip {
                    width: parent.width
                    visible: homeState.fromCache
                }
                Item { width: 1; height: 16; visible: homeState.fromCache }

                Item {
                    width: parent.width
                    visible: homeState.allEmpty
                    implicitHeight: 48 + empty.implicitHeight
                    KxEmptyState {
                        id: empty
                        objectName: "home-empty"
                        y: 48
                        width: parent.width
                        layout: FormFactor.Phone
                        title: "Chưa có phim"
                        message: "Kéo xuống để tải lại."
                    }
                }

                Column {
                    width: parent.width
                    visible: !homeState.allEmpty

                    readonly property bool renewal: homeState.signedIn && homeState.renewalDue

                    HomeRenewalStrip {
                        x: 16
                        width: parent.width - 32
                        visible: parent.renewal
                        home: homeState
                    }
                    Gap { visible: parent.renewal && homeState.hasHero }
                    HomePhoneHero {
                        width: parent.width
                        visible: homeState.hasHero
                        home: homeState
                    }
                    Gap { visible: homeState.showVipPromo && (parent.renewal || homeState.hasHero) }
                    HomeVipPromo {
                        x: 16
                        width: parent.width - 32
                        visible: homeState.showVipPromo
                        home: homeState
                    }
                    Gap { visible: parent.renewal || homeState.hasHero || homeState.showVipPromo }
                    HomeShortcuts {
                        width: parent.width
                        home: homeState
                    }
                    HomeFreeHdRow {
                        width: parent.width
                        home: homeState
                    }
                    HomeContinueSection {
                        width: parent.width
                        home: homeState
                        topGap: 22
                    }
                    HomePhoneRow {
                        width: parent.width
                        home: homeState
                        title: "Mới cập nhật"
                        rowKey: "row-latest"
                        cards: homeState.latestCards
                        path: "/the-loai"
                    }
                    HomePhoneRow {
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
                    }
                    HomePhoneRow {
                        width: parent.width
                        home: homeState
                        title: "Xem nhiều"
                        rowKey: "row-popular"
                        cards: homeState.popularCards
                        path: "/bang-xep-hang"
                    }
                    HomePhoneRow {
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
            contentHeight: Math.max(height + 1, error.implicitHeight + 48)
            KxErrorState {
                id: error
                objectName: "home-error"
                x: 24
                y: Math.max(24, (parent.height - height) / 2)
                width: parent.width - 48
                layout: FormFactor.Phone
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
            objectName: "home-skeleton"
            flickableDirection: Flickable.VerticalFlick
            contentWidth: width
            contentHeight: skeletonColumn.implicitHeight + 24
            Column {
                id: skeletonColumn
                width: parent.width
                KxSkeleton {
                    x: 16
                    width: parent.width - 32
                    height: 204
                    radius: 18
                }
                Gap {}
                KxMovieRow {
                    width: parent.width
                    layout: FormFactor.Phone
                    title: "Mới cập nhật"
                    loading: true
                }
                Gap {}
                KxMovieRow {
                    width: parent.width
                    layout: FormFactor.Phone
                    title: "Phim hot"
                    loading: true
                }
            }
        }
    }
}
