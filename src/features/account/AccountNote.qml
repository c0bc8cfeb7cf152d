import QtQuick
import Korvanta

// A short explanatory note of an account form: 12-point grey.
KxText {
    style: AuthText.note
    color: Theme.textMuted
    wrapMode: Text.Wrap
}
