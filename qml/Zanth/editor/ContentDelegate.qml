import QtQuick 2.15
import Zanth 1.0

// The editor's frame: a header with the type's name, the page name and the page buttons; the pages
// below it. A click on the title lists the editable types to switch between. With an undo stack the
// header's top corners beside the title hold an undo and a redo button.
Item {
    id: frame

    property var editor
    property alias groupContainer: groupContainer
    property bool prevButtonVisible: false
    property bool nextButtonVisible: false
    property real h: width / 5
    readonly property bool undoButtonsVisible: !!(editor && editor.__undoStack)

    signal headerPrev
    signal headerNext

    function title() {
        if (!editor)
            return ""
        var meta = editor.currentMetaData
        return meta && meta.displayname ? meta.displayname : String(editor.currentEditableType)
    }

    function toggleTypeList() {
        typeList.types = editor.getAllEditableTypes()
        typeList.visible = !typeList.visible
        editor.__mirror(typeList)
    }

    objectName: "contentDelegate"
    anchors.fill: parent

    onHeaderPrev: editor.prevGroup()
    onHeaderNext: editor.nextGroup()

    GUIWindow {
        anchors.fill: parent
    }

    Button {
        objectName: "itemEditorHeader_prevButton"
        width: frame.h
        height: frame.h
        iconName: "arrow"
        visible: frame.prevButtonVisible
        onClicked: frame.headerPrev()
    }

    Item {
        id: titleArea

        objectName: "itemEditorHeader_title"
        x: (frame.width - width) / 2
        width: 2 * frame.h
        height: frame.h

        // Both texts span the space between the page buttons (the title the space between the undo
        // buttons when they show): the scene graph's font runs wider than Qt's measure of the text, and a
        // box of that measure would wrap it.
        Text {
            x: frame.h - titleArea.x + (frame.undoButtonsVisible ? undoButton.width + 2 : 0)
            y: 1
            width: frame.width - 2 * x - 2 * titleArea.x
            horizontalAlignment: Text.AlignHCenter
            text: frame.undoButtonsVisible ? titleMetrics.elidedText : frame.title()
            color: "white"
            font.pixelSize: frame.h / 3
        }

        // A long title is cut short rather than run under the undo buttons; measured narrower than the
        // space, as the scene graph draws wider.
        TextMetrics {
            id: titleMetrics

            font.pixelSize: frame.h / 3
            text: frame.title()
            elide: Text.ElideRight
            elideWidth: 0.85 * (frame.width - 2 * frame.h - 2 * undoButton.width - 4)
        }

        Text {
            objectName: "itemEditorHeader_group"
            x: frame.h - titleArea.x
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            width: frame.width - 2 * frame.h
            horizontalAlignment: Text.AlignHCenter
            text: frame.editor ? frame.editor.currentGroup : ""
            color: "white"
            font.pixelSize: frame.h / 3 - 2
        }

        MouseArea {
            anchors.fill: parent
            onClicked: frame.toggleTypeList()
        }
    }

    // Undo and redo of the editor's undo stack, beside the title in the header's top corners.
    Button {
        id: undoButton

        objectName: "itemEditorHeader_undoButton"
        x: frame.h + 1
        y: 1
        width: frame.h / 2 - 2
        height: width
        iconName: "undo"
        visible: frame.undoButtonsVisible
        enabled: visible && !!frame.editor.__undoStack && frame.editor.__undoStack.canUndo
        opacity: enabled ? 1 : 0.35
        onClicked: frame.editor.__undoStack.undo()
    }

    Button {
        objectName: "itemEditorHeader_redoButton"
        x: frame.width - frame.h - 1 - width
        y: 1
        width: undoButton.width
        height: width
        iconName: "undo"
        mirrorX: true
        visible: frame.undoButtonsVisible
        enabled: visible && !!frame.editor.__undoStack && frame.editor.__undoStack.canRedo
        opacity: enabled ? 1 : 0.35
        onClicked: frame.editor.__undoStack.redo()
    }

    Button {
        objectName: "itemEditorHeader_nextButton"
        x: frame.width - frame.h
        width: frame.h
        height: frame.h
        iconName: "arrow"
        mirrorX: true
        visible: frame.nextButtonVisible
        onClicked: frame.headerNext()
    }

    Item {
        id: groupContainer

        y: frame.h
        width: frame.width
        height: frame.height - frame.h
    }

    GUIWindow {
        id: typeList

        property var types: []

        objectName: "itemEditorTypeList"
        y: frame.h
        z: 5
        width: frame.width
        height: Math.min(frame.height - frame.h, typeColumn.height)
        visible: false

        Flickable {
            anchors.fill: parent
            clip: true
            contentHeight: typeColumn.height
            interactive: typeColumn.height > height
            flickableDirection: Flickable.VerticalFlick

            Column {
                id: typeColumn

                width: typeList.width

                Repeater {
                    model: typeList.types

                    Button {
                        width: typeColumn.width
                        height: frame.h
                        text: modelData
                        onClicked: {
                            frame.editor.currentEditableType = text
                            typeList.visible = false
                        }
                    }
                }
            }
        }
    }
}
