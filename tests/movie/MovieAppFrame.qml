import QtQuick
import Korvanta

// The router's view as the desktop app frames it.
RouterView {
}
