import QtQuick
import Korvanta

// The kit's labelled controls, for the text scale.
Column {
    width: 600
    spacing: 12
    KxPrimaryButton { objectName: "primary"; label: "Xem ngay"; onPressed: {} }
    KxOutlineButton { objectName: "outline"; label: "Chi tiết"; onPressed: {} }
    KxTextButton { objectName: "text-link"; label: "Xem tất cả"; onPressed: {} }
    KxFilterChip { objectName: "chip"; label: "Hành động" }
    KxBadge { objectName: "badge"; text: "Mới" }
}
