import QtQuick
import Korvanta

// "/phim/:alias/binh-luan": a title's comments on a page of their own. Off, loading,
// failed or without a title, a frame with the header and the state; else the desktop
// body on desktop and the phone body elsewhere (TV included), swapped in place when the
// window crosses the desktop width.
Rectangle {
    id: root
    objectName: "comments-screen"

    property string screen: "CommentsScreen"
    property string alias: ""
    // The route's "luong" and "bl": none when absent.
    property var thread
    property var highlight
    readonly property CommentsScreenState screenState: screenState
    readonly property bool desktop: FormFactor.layout === FormFactor.Desktop

    color: Theme.background

    CommentsScreenState {
        id: screenState
        view: root
        movieAlias: root.alias
        threadId: root.thread === undefined || root.thread === null ? "" : root.thread
        highlightId: root.highlight === undefined || root.highlight === null ? "" : root.highlight
    }
    Component.onCompleted: screenState.open()

    Item {
        objectName: "comments-frame"
        visible: screenState.status !== "ready"
        anchors.fill: parent
        CommentsHeader {
            id: frameHeader
            width: parent.width
            onBack: screenState.back()
        }
        Item {
            anchors.top: frameHeader.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            KxEmptyState {
                objectName: "comments-off"
                visible: screenState.status === "off" || screenState.status === "notFound"
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                title: screenState.status === "off" ? "Bình luận đang tạm tắt" : "Không tìm thấy phim"
            }
            KxLoadingState {
                objectName: "comments-detail-loading"
                visible: screenState.status === "loading"
                anchors.fill: parent
                variant: KxLoadingVariant.List
                label: "Đang tải"
            }
            KxErrorState {
                objectName: "comments-detail-error"
                visible: screenState.status === "error"
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                title: "Không tải được dữ liệu"
                retryLabel: "Thử lại"
                onRetry: screenState.retry()
            }
        }
    }

    Loader {
        objectName: "comments-body"
        anchors.fill: parent
        active: screenState.status === "ready"
        sourceComponent: root.desktop ? desktopBody : phoneBody
    }
    Component {
        id: phoneBody
        CommentsPhoneBody {
            movieId: screenState.movieId
            movieName: screenState.movieName
            onBack: screenState.back()
        }
    }
    Component {
        id: desktopBody
        CommentsDesktopBody {
            movieId: screenState.movieId
            movieName: screenState.movieName
            onBack: screenState.back()
        }
    }
}
