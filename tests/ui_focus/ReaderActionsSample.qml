import QtQuick
import Korvanta

// Controls as a screen reader presses them: the VIP plan tile (a radio button), an
// account tab (a page tab), an icon button, the sidebar VIP card with and without its
// tap; then texts a reader must find: a card of plain texts, an elided one, an empty
// one, and the payments table. A picked tile is checked and a picked tab selected.
// Greyed controls and a button without an action cannot be pressed.
Rectangle {
    id: root
    color: Theme.background
    width: 900
    height: 760

    property int planPicks: 0
    property int tabPicks: 0
    property int iconPresses: 0
    property int cardTaps: 0
    property int greyedPresses: 0

    Column {
        x: 20
        y: 20
        width: 420
        spacing: 12

        VipPlanChoice {
            objectName: "plan"
            width: parent.width
            desktop: true
            plan: ({ months: 12, title: "Gói 12 tháng", priceText: "539.000 đ", perMonthText: "44.917 đ/tháng",
                     sublabel: "", hint: "Tiết kiệm 24%", newExpiryText: "", selected: root.planPicks > 0,
                     spokenLabel: "Gói 12 tháng, 539.000 đ" })
            onPicked: root.planPicks++
        }
        AccountTabButton {
            objectName: "tab"
            label: "Thanh toán"
            selected: root.tabPicks > 0
            onActivate: root.tabPicks++
        }
        KxIconButton {
            objectName: "icon"
            icon: KxIcons.back
            label: "Quay lại"
            onPressed: root.iconPresses++
        }
        Row {
            spacing: 8
            // Controls that cannot act: greyed, or a button given no action.
            KxPrimaryButton {
                objectName: "save-greyed"
                label: "Lưu"
                enabled: false
                onPressed: root.greyedPresses++
            }
            KxFilterChip {
                objectName: "chip-greyed"
                label: "Dịch phụ đề (đã đủ)"
                enabled: false
                onTap: root.greyedPresses++
            }
            KxPrimaryButton {
                objectName: "save-actionless"
                label: "Gửi"
            }
        }
        KxSidebarVipCard {
            objectName: "card-tappable"
            width: 200
            title: "Lên VIP"
            line: "Xem và tải phim 4K"
            tappable: true
            onTap: root.cardTaps++
        }
        KxSidebarVipCard {
            objectName: "card-plain"
            width: 200
            title: "VIP"
            line: "Hết hạn 29/12/2026"
            tappable: false
            onTap: root.cardTaps++
        }
    }

    Column {
        x: 460
        y: 20
        width: 420
        spacing: 8

        Rectangle {
            objectName: "text-card"
            width: parent.width
            height: 90
            color: Theme.surface
            Column {
                KxText { text: "Có bản mới 0.7.3" }
                KxText {
                    width: 120
                    elide: Text.ElideRight
                    text: "Sửa lỗi phát video và cải thiện tốc độ tải."
                }
                KxText { objectName: "empty-text"; text: "" }
                DlText { text: "Bộ nhớ trong" }
            }
        }
        AccountPaymentsTable {
            objectName: "payments"
            width: parent.width
            rows: [{ plan: "Gói 6 tháng", amount: "299.000 đ", date: "12/06/2026", source: "Ứng dụng",
                     status: "Thành công" }]
        }
    }
}
