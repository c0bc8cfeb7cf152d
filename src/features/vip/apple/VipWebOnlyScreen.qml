import QtQuick
import Korvanta

// In place of the buy and payment pages where the app must not sell VIP: a notice that
// VIP is managed on the website, with a way there when an address is configured.
Rectangle {
    id: root
    objectName: "vip-web-only"

    readonly property VipWebOnlyState webState: web
    readonly property bool desktop: FormFactor.layout === FormFactor.Desktop

    color: Theme.background

    VipWebOnlyState {
        id: web
        view: root
    }
    Component.onCompleted: web.open()

    KxTopBar {
        id: bar
        width: parent.width
        title: ""
        onBack: web.back()
    }

    KxEmptyState {
        objectName: "vip-web-only-state"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        icon: KxIcons.crown
        title: "Quản lý VIP trên web"
        message: "Bản app này không bán VIP. Hạn VIP của tài khoản tự cập nhật trong app."
        actionLabel: web.actionShown ? "Mở trang VIP trên web" : ""
        onAction: web.openWeb()
    }
}
