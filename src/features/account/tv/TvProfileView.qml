import QtQuick
import Korvanta

// "/ho-so" on TV: the signed-in account, its VIP lines and balances, and where to change
// the name and picture (on a phone or computer). Signed out: an empty state only.
TvAccountPage {
    id: root
    objectName: "tv-profile-view"

    title: "Hồ sơ"
    subtitle: profile.signedIn ? "Thông tin tài khoản đang đăng nhập trên TV này" : ""
    backAutofocus: !profile.signedIn

    TvProfileViewState { id: profile }
    TvAccountControls { id: controls }
    Component.onCompleted: profile.open(root)

    KxEmptyState {
        objectName: "tv-profile-signed-out"
        visible: !profile.signedIn
        anchors.centerIn: parent
        width: Math.min(parent.width, 640)
        layout: FormFactor.Tv
        title: "Bạn chưa đăng nhập"
        message: "Đăng nhập để xem hồ sơ."
    }

    Flickable {
        id: scroller
        visible: profile.signedIn
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 8
            y: 8
            width: Math.min(scroller.width - 16, 760)
            spacing: 16

            Row {
                spacing: 20
                Item {
                    width: 96
                    height: 96
                    KxNetworkImage {
                        anchors.fill: parent
                        visible: profile.avatar !== ""
                        url: profile.avatar
                        drawnWidth: 96
                        radius: 20
                    }
                    KxLogoMark {
                        visible: profile.avatar === ""
                        size: 96
                        radius: 20
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: column.width - 116
                    spacing: 4
                    Text {
                        objectName: "tv-profile-name"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 30
                        font.weight: 800
                        color: Theme.cream
                        text: profile.name
                    }
                    Text {
                        objectName: "tv-profile-email"
                        visible: profile.email !== ""
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        color: Theme.textMuted
                        text: profile.email
                    }
                }
            }

            TvProfileCard {
                objectName: "tv-profile-vip"
                width: parent.width
                title: profile.vipHeadline
                detail: profile.vipDetail
                titleColor: profile.vipHighlight ? Theme.gold : Theme.cream
            }
            TvProfileCard {
                objectName: "tv-profile-tuvi"
                width: parent.width
                title: profile.tuviText
                detail: profile.stonesText
                titleColor: Theme.green
            }
            TvAccountTile {
                objectName: "tv-profile-edit"
                width: parent.width
                height: 64
                title: "Đổi tên, ảnh đại diện"
                value: "Xem hướng dẫn ›"
                autofocus: profile.signedIn
                onPressed: controls.showInfo(root, "Đổi tên hiển thị và ảnh đại diện làm trên điện thoại hoặc máy tính cho tiện: mở app KORVANTA, vào Tài khoản › Hồ sơ. TV tự cập nhật khi bạn mở lại app.", "Đổi tên, ảnh đại diện")
            }
        }
    }
}
