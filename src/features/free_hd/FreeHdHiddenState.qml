import QtQuick
import Korvanta

// Shown wherever the section is off: the film icon, "Mục Velmira HD đang tạm ẩn" and a
// way home.
KxEmptyState {
    id: root
    objectName: "freehd-hidden"

    icon: KxIcons.film
    title: "Mục Velmira HD đang tạm ẩn"
    message: "Vui lòng quay lại sau."
    actionLabel: "Về trang chủ"
    onAction: home.goHome()

    FreeHdHomeLink {
        id: home
        view: root
    }
}
