import QtQuick
import Korvanta

// Holds the pages back until a configuration is loaded: the splash while the first one
// loads, the error page when none can be had, then the pages inside the update gate and
// the VIP reminder host (on TV inside the no-space listener and the TV reminder host).
// The router's view is made the first time the pages show and only moves between hosts
// afterwards, so a change of layout keeps every page as it is.
Item {
    id: gate
    objectName: "config-gate"

    // Makes the router's view; none leaves an empty box.
    property Component child: null
    // The router's view once made.
    property Item childItem: null
    readonly property ConfigGateState gateState: gateModel

    function makeChild() {
        if (gateModel.phase === ConfigGateState.Data && gate.childItem === null && gate.child !== null)
            gate.childItem = gate.child.createObject(gate)
    }

    ConfigGateState {
        id: gateModel
        onPhaseChanged: gate.makeChild()
    }
    Component.onCompleted: gate.makeChild()

    Loader {
        anchors.fill: parent
        active: gateModel.phase === ConfigGateState.Splash
        sourceComponent: ConfigSplash {}
    }

    Loader {
        anchors.fill: parent
        active: gateModel.phase === ConfigGateState.Error
        sourceComponent: ConfigErrorView {
            gate: gateModel
        }
    }

    Loader {
        anchors.fill: parent
        active: gateModel.phase === ConfigGateState.Data
        sourceComponent: LayoutSwitch {
            phone: plainHosts
            tv: tvHosts
        }
    }

    Component {
        id: plainHosts
        MandatoryUpdateGate {
            VipReminderHost {
                anchors.fill: parent
                KxBodySlot {
                    anchors.fill: parent
                    content: gate.childItem
                }
            }
        }
    }

    Component {
        id: tvHosts
        MandatoryUpdateGate {
            TvNoSpaceListener {
                anchors.fill: parent
                TvVipReminderHost {
                    anchors.fill: parent
                    KxBodySlot {
                        anchors.fill: parent
                        content: gate.childItem
                    }
                }
            }
        }
    }
}
