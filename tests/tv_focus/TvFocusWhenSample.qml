import QtQuick
import Korvanta

// Two buttons; "target" takes the focus whenever `due` turns on.
FocusScope {
    id: root
    width: 480
    height: 160
    property bool due: false

    KxTvButton {
        objectName: "other"
        x: 20
        y: 20
        label: "Khác"
        onPressed: {}
    }
    KxTvButton {
        id: target
        objectName: "target"
        x: 240
        y: 20
        label: "Quay lại"
        onPressed: {}
    }
    KxTvFocusWhen {
        target: target
        area: root
        when: root.due
    }
}
