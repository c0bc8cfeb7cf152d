import QtQuick
import Korvanta

// The app's TV frame: a design scale that is active on TV devices, around a layout
// switch whose TV view is laid out on the 1280-wide canvas.
Rectangle {
    id: root
    color: Theme.background

    property bool scaleActive: FormFactor.deviceKind === FormFactor.Tv

    TvDesignScale {
        id: designScale
        objectName: "tv-design-scale"
        anchors.fill: parent
        active: root.scaleActive

        LayoutSwitch {
            objectName: "layout-switch"
            anchors.fill: parent
            phone: Component { Item { objectName: "phone-view" } }
            tv: Component {
                Rectangle {
                    id: tvView
                    objectName: "tv-view"
                    color: Theme.surface

                    // A 1280 x 720 design: a sidebar 96 wide and a hero title 48 from the top.
                    Rectangle {
                        objectName: "tv-sidebar"
                        width: 96
                        height: parent.height
                        color: Theme.surfaceHigh
                        border.color: Theme.gold
                        border.width: 3
                    }
                    Column {
                        x: 136
                        y: 48
                        spacing: 12
                        KxText {
                            objectName: "tv-hero"
                            style: KxTextStyles.heroTitleTv
                            text: "Kiếm Lai · Phần 2"
                        }
                        KxText {
                            style: KxTextStyles.synopsis
                            width: 700
                            wrapMode: Text.WordWrap
                            text: "Canvas " + Math.round(tvView.FormFactor.viewWidth) + " × "
                                  + Math.round(tvView.FormFactor.viewHeight) + ", tỉ lệ điểm ảnh "
                                  + tvView.FormFactor.devicePixelRatio.toFixed(2)
                                  + ". Mọi màn hình TV được thiết kế cho khung rộng 1280."
                        }
                    }
                    Rectangle {
                        objectName: "tv-corner"
                        width: 40
                        height: 40
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        color: Theme.gold
                    }
                }
            }
        }
    }
}
