import QtQuick 2.15
import Zanth 1.0
import Zanth.gui.skins 1.0

// A panel: the skin's window background stretched over the item.
Item {
    id: guiWindow

    property GUIWindowSkin platformStyle: GUIWindowSkin {}
    // What the widget is drawn with: the default skin while platformStyle is null, which a game may write.
    property GUIWindowSkin __defaultStyle: GUIWindowSkin {}
    readonly property GUIWindowSkin __style: platformStyle ? platformStyle : __defaultStyle

    objectName: "guiWindow"

    MultiResolutionImage {
        anchors.fill: parent
        source: guiWindow.__style.backgroundImage
    }
}
