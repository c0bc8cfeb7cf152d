import QtQuick
import Korvanta

// The shop while its switch is off: a centred note and nothing else.
Item {
    objectName: "shop-off"
    KxEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        layout: FormFactor.layout
        title: "Tụ Bảo Các sắp mở"
        message: "Tính năng này chưa được bật. Hãy quay lại sau."
    }
}
