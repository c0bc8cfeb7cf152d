import QtQuick
import Korvanta

// The error line of a sign-in form, read out by screen readers as soon as it shows.
KxText {
    objectName: "auth-error"
    style: AuthText.error
    wrapMode: Text.Wrap

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
