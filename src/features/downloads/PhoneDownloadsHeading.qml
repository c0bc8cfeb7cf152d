import QtQuick
import Korvanta

// The page heading "Đã tải".
KxText {
    objectName: "phone-downloads-heading"
    style: KxTextStyles.sized(KxTextStyles.pageHeading, 26)
    font.weight: Font.ExtraBold
    text: "Đã tải"
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
