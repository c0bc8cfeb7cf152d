import QtQuick
import Korvanta

// The phone home page: the home top bar over a pull-to-refresh body that shows the
// sections, the error state or the skeleton.
Item {
    id: root
    objectName: "home-phone-view"

    HomeViewState {
        id: home
        view: root
        desktop: false
    }
    readonly property HomeViewState viewState: home

    KxHomeTopBar {
        id: bar
        width: root.width
        unreadCount: home.unreadCount
        onSearch: home.replace("/tim-kiem")
        onNotifications: home.push("/thong-bao")
    }

    Loader {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: root.bottom
        width: root.width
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
                    visible: home.fromCache
                }
                Item { width: 1; height: 16; visible: home.fromCache }

                Item {
                    width: parent.width
                    visible: home.allEmpty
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
                    visible: !home.allEmpty

                    readonly property bool renewal: home.signedIn && home.renewalDue

                    HomeRenewalStrip {
                        x: 16
                        width: parent.width - 32
                        visible: parent.renewal
                        home: home
                    }
                    Gap { visible: parent.renewal && home.hasHero }
                    HomePhoneHero {
                        width: parent.width
                        visible: home.hasHero
                        home: home
                    }
                    Gap { visible: home.showVipPromo && (parent.renewal || home.hasHero) }
                    HomeVipPromo {
                        x: 16
                        width: parent.width - 32
                        visible: home.showVipPromo
                        home: home
                    }
                    Gap { visible: parent.renewal || home.hasHero || home.showVipPromo }
                    HomeShortcuts {
                        width: parent.width
                        home: home
                    }
                    HomeFreeHdRow {
                        width: parent.width
                        home: home
                    }
                    HomeContinueSection {
                        width: parent.width
                        home: home
                        topGap: 22
                    }
                    HomePhoneRow {
                        width: parent.width
                        home: home
                        title: "Mới cập nhật"
                        rowKey: "row-latest"
                        cards: home.latestCards
                        path: "/the-loai"
                    }
                    HomePhoneRow {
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
                    }
                    HomePhoneRow {
                        width: parent.width
                        home: home
                        title: "Xem nhiều"
                        rowKey: "row-popular"
                        cards: home.popularCards
                        path: "/bang-xep-hang"
                    }
                    HomePhoneRow {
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
