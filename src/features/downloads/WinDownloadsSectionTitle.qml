import QtQuick
import Korvanta

// A section heading of the desktop downloads screen: small bold grey letters.
KxText {
    style: KxTextStyles.sized(KxTextStyles.body, 12)
    font.weight: Font.Bold
    font.letterSpacing: 0.8
    color: Theme.textMuted
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
