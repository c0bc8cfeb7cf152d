import QtQuick
import Korvanta

// "/bao-mat" on TV: where the password, the security question and the account's
// deletion are changed instead (a phone or computer), one explanation per tile.
TvAccountPage {
    id: root
    objectName: "tv-security-view"

    title: "Bảo mật"
    subtitle: "Đổi mật khẩu và câu hỏi bí mật làm trên điện thoại cho dễ gõ"

    TvAccountControls { id: controls }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 8
            y: 8
            width: Math.min(scroller.width - 16, 760)
            spacing: 12

            Repeater {
                model: [
                    { key: "tv-security-password", title: "Đổi mật khẩu",
                      message: "Gõ mật khẩu bằng điều khiển TV rất bất tiện. Mở app KORVANTA trên điện thoại hoặc máy tính, vào Tài khoản › Bảo mật › Đổi mật khẩu. TV tự dùng mật khẩu mới ở lần đăng nhập sau." },
                    { key: "tv-security-question", title: "Câu hỏi bí mật",
                      message: "Câu hỏi bí mật dùng để lấy lại tài khoản khi quên mật khẩu. Mở app KORVANTA trên điện thoại hoặc máy tính, vào Tài khoản › Bảo mật › Câu hỏi bí mật để đặt hoặc đổi." },
                    { key: "tv-security-delete", title: "Xóa tài khoản",
                      message: "Trên TV không xóa được tài khoản. Mở app KORVANTA trên điện thoại hoặc máy tính, vào Tài khoản › Bảo mật › Xóa tài khoản. Sau khi gửi yêu cầu, có 30 ngày để hủy." }
                ]
                TvAccountTile {
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    width: column.width
                    height: 64
                    title: modelData.title
                    value: "Xem hướng dẫn ›"
                    autofocus: index === 0
                    onPressed: controls.showInfo(root, modelData.message, modelData.title)
                }
            }
        }
    }
}
