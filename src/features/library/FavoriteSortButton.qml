import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The favourites' order: a dark box with the shown order's label; its menu lists the
// offered orders, the shown one in gold.
KxTvFocusable {
    id: root
    objectName: "favorites-sort"

    property string label: ""
    // librarySortChoice values.
    property var choices: []
    signal chosen(int sort)

    implicitWidth: box.implicitWidth
    implicitHeight: 36
    ringRadius: 10
    ringWidth: 2
    semanticsLabel: "Sắp xếp: " + label
    onActivate: menu.open()

    KxToolTip {
        visible: hovered.hovered && !menu.visible
        text: "Sắp xếp"
        delay: 500
    }

    HoverHandler { id: hovered }

    Rectangle {
        id: box
        implicitWidth: text.implicitWidth + 28
        implicitHeight: 36
        radius: 10
        color: Theme.surfaceHigh
        KxText {
            id: text
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            font.weight: Font.DemiBold
            text: root.label
        }
    }

    // A modal list of the orders, named "Sắp xếp": the focus goes onto the shown order
    // and stays among the options until one is picked or Escape closes the list; then it
    // comes back to this button.
    Popup {
        id: menu
        objectName: "favorites-sort-menu"
        y: root.height + 4
        x: root.width - width
        width: 200
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 12
            color: Theme.surfaceHigh
            border.color: Theme.line
        }
        onClosed: root.forceActiveFocus(Qt.TabFocusReason)
        contentItem: KxFocusKeeper {
            focus: true
            implicitWidth: 200
            implicitHeight: optionColumn.implicitHeight
            Accessible.role: Accessible.Dialog
            Accessible.name: "Sắp xếp"
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                    menu.close()
                    event.accepted = true
                }
            }
            Column {
                id: optionColumn
                Repeater {
                    id: options
                    model: root.choices
                    KxTvFocusable {
                        id: option
                        required property var modelData
                        required property int index
                        objectName: "favorites-sort-option-" + index
                        width: 200
                        height: 48
                        ringRadius: 8
                        ringWidth: 2
                        semanticsLabel: modelData.label
                        // The list opens on the shown order.
                        focus: modelData.current === true
                        onActivate: {
                            menu.close()
                            root.chosen(modelData.value)
                        }
                        Accessible.role: Accessible.RadioButton
                        Accessible.checkable: true
                        Accessible.checked: option.modelData.current === true
                        Item {
                            implicitWidth: 200
                            implicitHeight: 48
                            KxText {
                                x: 16
                                width: 168
                                height: 48
                                verticalAlignment: Text.AlignVCenter
                                style: KxTextStyles.sized(KxTextStyles.body, 14)
                                font.weight: Font.DemiBold
                                color: option.modelData.current ? Theme.gold : Theme.cream
                                text: option.modelData.label
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }
}
