import QtQuick 2.15
import Zanth 1.0

// The editor's stage: live effects on a background, the main menu sliding in from the left, the
// properties menu from the right, picking and dragging effects, keyboard paging, the quit question and
// the about screen.
Scene {
    id: scene

    property alias mainMenu: mainMenu.editor
    property alias entityMenu: entityMenu
    property alias mainMenuWrapper: mainMenu
    property alias itemEditor: entityMenu.editor
    property alias loadMessage: loadMessage
    property alias aboutPanel: aboutPanel
    property alias opener: opener
    // Every edit of the effects, to undo and redo: their values, their coming and going, their moves.
    property alias history: history
    property real innerSpace: mainMenu.editor.width - 20
    // The stage's background, kept in the settings: a colour, and an image over it while shown.
    property color backgroundColor: __setting("backgroundColor", "#000000")
    property url backgroundImage: __setting("backgroundImage", "")
    property bool backgroundImageShown: __setting("backgroundImageShown", true)
    property bool entityBaseVisible: false
    property var selectedEntity: null
    property real usageAreaWidth: gameWindowAnchorItem.x + gameWindowAnchorItem.width
    property real usageAreaHeight: gameWindowAnchorItem.y + gameWindowAnchorItem.height
    property int pickableAreaSize: 50
    property var particleList: null
    property bool __settingsRead: false
    property string storageLocation: window.getInternalStorageLocation()
    property real __lastOrder: 0
    // Where the effect being dragged was pressed.
    property point __dragStart
    // Undone and redone steps waiting for the properties editor to finish making or dropping a type.
    property var __waitingSteps: []
    // The effect types whose values changed since they were last saved or opened, in the order they were
    // first changed; those an undo took back to their saved values are left out by changedTypes().
    property var unsavedTypes: []
    // Each type's text as its file holds it, from when it was made, opened or saved.
    property var __savedTexts: ({})

    // Every effect on the stage, in creation order (one brought back by an undo in its old place).
    function effectEntities() {
        return entityManager.getEntityArrayByType("particleEntity").slice().sort(function(a, b) {
            return a.stageOrder - b.stageOrder
        })
    }

    // Makes an effect and returns it; restored, when given, is a snapshot() of an effect to bring back.
    function createEffect(particleType, dataStorageLocation, x, y, restored) {
        var properties = {
            "x": x, "y": y, "particleType": particleType, "dataStorageLocation": dataStorageLocation,
            "entityBaseVisible": entityBaseVisible, "storageLocation": storageLocation,
            "targetEditor": entityMenu.editor, "stageOrder": restored ? restored.order : ++__lastOrder
        }
        if (restored) {
            properties.entityId = restored.id
            properties.initialValues = restored.values
        }
        var id = entityManager.createEntityFromUrlWithProperties(Qt.resolvedUrl("particles/ParticleEntity.qml"), properties)
        return id === undefined ? null : entityManager.getEntityById(id)
    }

    // Adds count effects of the type at random places on the stage: one step, unless they are the
    // effects the stage starts with.
    function addEffects(type, count, atStart) {
        flurry.logEvent("Add", type, count)
        var added = []
        for (var i = 0; i < count; ++i)
            added.push(createEffect(type + ".json", entityMenu.dataStorageLocation, Math.random() * usageAreaWidth,
                                    Math.random() * usageAreaHeight))
        if (!atStart)
            recordAdded(added)
    }

    function recordAdded(effects) {
        var snapshots = effects.filter(function(e) { return !!e }).map(function(e) { return e.snapshot() })
        if (snapshots.length > 0)
            history.push({ "kind": "add", "effects": snapshots })
    }

    // Removes the effects from the stage: one step.
    function removeEffects(effects) {
        var snapshots = []
        for (var i = 0; i < effects.length; ++i) {
            if (!effects[i])
                continue
            snapshots.push(effects[i].snapshot())
            removeEffect(effects[i])
        }
        if (snapshots.length > 0)
            history.push({ "kind": "remove", "effects": snapshots })
    }

    function removeEffect(entity) {
        if (!entity)
            return
        if (selectedEntity === entity)
            selectedEntity = null
        entityManager.removeEntityById(entity.entityId)
    }

    // Makes the type the one the properties menu edits; "Add" then takes its effects' file place.
    function editType(type) {
        var list = effectEntities().filter(function(e) { return e.typeName === type })
        if (list.length > 0)
            entityMenu.dataStorageLocation = list[0].dataStorageLocation
        entityMenu.editor.currentEditableType = type
    }

    function undo() {
        history.undo()
    }
    function redo() {
        history.redo()
    }

    // While the properties editor makes or drops a type (an effect came back or went), the steps after
    // wait for it: they may change that type.
    function __takeStep(step, back) {
        __waitingSteps.push({ "step": step, "back": back })
        __applyWaitingSteps()
    }

    function __applyWaitingSteps() {
        while (__waitingSteps.length > 0 && entityMenu.editor.state !== "loading") {
            var next = __waitingSteps.shift()
            if (next.step.kind === "steps") {
                // Its steps in order, backwards for an undo, each waiting as a step of its own would.
                var parts = next.step.steps.map(function(step) { return { "step": step, "back": next.back } })
                if (next.back)
                    parts.reverse()
                __waitingSteps = parts.concat(__waitingSteps)
                continue
            }
            __applyStep(next.step, next.back)
        }
    }

    function __applyStep(step, back) {
        if (step.kind === "value") {
            markUnsaved(step.type)
            if (String(entityMenu.editor.currentEditableType) !== step.type)
                editType(step.type)
            if (back)
                entityMenu.editor.undoValue(step)
            else
                entityMenu.editor.redoValue(step)
        } else if (step.kind === "add" || step.kind === "remove") {
            var bringBack = (step.kind === "remove") === back
            for (var i = 0; i < step.effects.length; ++i) {
                var effect = step.effects[i]
                if (bringBack)
                    createEffect(effect.type + ".json", effect.inStorage, effect.x, effect.y, effect)
                else
                    removeEffect(entityManager.getEntityById(effect.id))
            }
        } else if (step.kind === "move") {
            var entity = entityManager.getEntityById(step.id)
            var to = back ? step.before : step.after
            if (entity) {
                entity.x = to.x
                entity.y = to.y
            }
        }
    }

    function effectAt(px, py) {
        var list = effectEntities()
        for (var i = 0; i < list.length; ++i)
            if (Math.abs(list[i].x - px) < pickableAreaSize && Math.abs(list[i].y - py) < pickableAreaSize)
                return list[i]
        return null
    }

    // A stored setting, read once as the scene is made (before the menus' editor copies the values), or
    // the fallback.
    function __setting(key, fallback) {
        return window.settings.hasValue(key) ? window.settings.getValue(key) : fallback
    }

    // Written when the user changes it; the values read as the scene is made are not written back.
    function __storeSetting(key, value) {
        if (__settingsRead && (!window.settings.hasValue(key) || window.settings.getValue(key) !== value))
            window.settings.setValue(key, value)
    }

    function markUnsaved(type) {
        if (type !== "" && unsavedTypes.indexOf(type) < 0)
            unsavedTypes = unsavedTypes.concat([type])
    }

    // The types' effects now hold what their files hold.
    function markSaved(types) {
        unsavedTypes = unsavedTypes.filter(function(type) { return types.indexOf(type) < 0 })
        types.forEach(__keepSavedText)
    }

    // The type's text as saving it would write it; null when the editor has no such type.
    function __textOf(type) {
        var editor = entityMenu.editor
        return editor.getAllEditableTypes().indexOf(type) >= 0 ? String(editor.saveComponentToText(type)) : null
    }

    // A type the editor does not hold yet takes its text once it is made: an older text of its name
    // could match values that were never saved.
    function __keepSavedText(type) {
        var text = __textOf(type)
        if (text === null)
            delete __savedTexts[type]
        else
            __savedTexts[type] = text
    }

    // The changed types whose values differ from their files' (all of them when a type has gone).
    function changedTypes() {
        return unsavedTypes.filter(function(type) {
            var text = __textOf(type)
            return text === null || text !== __savedTexts[type]
        })
    }

    function __unsavedNote() {
        var changed = changedTypes()
        return changed.length === 0 ? "" : "Not saved: changes to " + changed.join(", ") + "."
    }

    function askToQuit() {
        quitRequest.pending = true
        nativeUtils.displayMessageBox(qsTr("Really quit the application?"), __unsavedNote(), 2)
    }

    width: 480
    height: 320
    focus: true

    Component.onCompleted: {
        __settingsRead = true
        forceActiveFocus()
    }
    onEntityBaseVisibleChanged: {
        var list = effectEntities()
        for (var i = 0; i < list.length; ++i)
            list[i].entityBaseVisible = entityBaseVisible
    }
    onBackgroundColorChanged: __storeSetting("backgroundColor", String(backgroundColor))
    onBackgroundImageChanged: __storeSetting("backgroundImage", String(backgroundImage))
    onBackgroundImageShownChanged: __storeSetting("backgroundImageShown", backgroundImageShown)
    onWidthChanged: { mainMenu.slideOut(); entityMenu.slideOut() }
    onHeightChanged: { mainMenu.slideOut(); entityMenu.slideOut() }

    Keys.onPressed: (event) => {
        if (!system.desktopPlatform)
            return
        var control = (event.modifiers & Qt.ControlModifier) !== 0
        if (control && event.key === Qt.Key_Z && (event.modifiers & Qt.ShiftModifier)) {
            redo()
        } else if (control && event.key === Qt.Key_Z) {
            undo()
        } else if (control && event.key === Qt.Key_Y) {
            redo()
        } else if (event.key === Qt.Key_Backspace) {
            askToQuit()
        } else if (event.key === Qt.Key_D) {
            mainMenu.makePages()
            mainMenu.editor.nextGroup()
        } else if (event.key === Qt.Key_A) {
            mainMenu.makePages()
            mainMenu.editor.prevGroup()
        } else if (event.key === Qt.Key_Right) {
            entityMenu.editor.nextGroup()
        } else if (event.key === Qt.Key_Left) {
            entityMenu.editor.prevGroup()
        } else {
            return
        }
        event.accepted = true
    }
    Keys.onBackPressed: askToQuit()

    Connections {
        id: quitRequest
        property bool pending: false
        target: nativeUtils
        function onMessageBoxFinished(accepted) {
            if (!quitRequest.pending)
                return
            quitRequest.pending = false
            console.log("the user confirmed the Ok/Cancel dialog with:", accepted)
            scene.forceActiveFocus()
            if (accepted)
                Qt.quit()
        }
    }

    Rectangle {
        id: background
        x: scene.gameWindowAnchorItem.x
        y: scene.gameWindowAnchorItem.y
        width: scene.gameWindowAnchorItem.width
        height: scene.gameWindowAnchorItem.height
        color: scene.backgroundColor
    }

    Image {
        x: scene.gameWindowAnchorItem.x
        y: scene.gameWindowAnchorItem.y
        width: scene.gameWindowAnchorItem.width
        height: scene.gameWindowAnchorItem.height
        visible: scene.backgroundImageShown && String(scene.backgroundImage) !== ""
        source: visible ? scene.backgroundImage : ""
    }

    EffectOpener {
        id: opener
    }

    UndoStack {
        id: history
        limit: 200
        onUndone: (step) => scene.__takeStep(step, true)
        onRedone: (step) => scene.__takeStep(step, false)
    }

    Connections {
        target: entityMenu.editor
        function onLoaded() {
            // Before the waiting steps: they may change a type just brought back.
            var types = entityMenu.editor.getAllEditableTypes()
            for (var i = 0; i < types.length; ++i)
                if (scene.__savedTexts[types[i]] === undefined)
                    scene.__keepSavedText(types[i])
            scene.__applyWaitingSteps()
        }
        function onValueEdited(editableType) { scene.markUnsaved(editableType) }
    }

    // Closing the window with unsaved changes asks first; without, it closes at once.
    Connections {
        target: window
        function onClosing(close) {
            if (scene.changedTypes().length === 0)
                return
            close.accepted = false
            quitRequest.pending = true
            nativeUtils.displayMessageBox(qsTr("Quit without saving your changes?"), scene.__unsavedNote(), 2)
        }
    }

    // Files dropped on the window open where they were dropped.
    Connections {
        target: typeof sceneGraphWrapper !== "undefined" ? sceneGraphWrapper : null
        function onFilesDropped(x, y, urls) {
            var place = scene.mapFromItem(null, x, y)
            for (var i = 0; i < urls.length; ++i)
                opener.open(urls[i], place)
        }
    }

    // And those the program was started with, once its first frame is on the screen.
    Connections {
        target: typeof ZanthApplication !== "undefined" ? ZanthApplication : null
        function onFirstFrameShownChanged() {
            if (ZanthApplication.firstFrameShown && !opener.startFilesOpened) {
                opener.startFilesOpened = true
                opener.openFiles(ZanthApplication.fileArguments)
            }
        }
    }

    MouseArea {
        objectName: "MouseArea"
        x: scene.gameWindowAnchorItem.x
        y: scene.gameWindowAnchorItem.y
        width: scene.gameWindowAnchorItem.width
        height: scene.gameWindowAnchorItem.height
        onPressed: (mouse) => {
            var p = mapToItem(scene, mouse.x, mouse.y)
            scene.selectedEntity = scene.effectAt(p.x, p.y)
            if (scene.selectedEntity) {
                scene.__dragStart = Qt.point(scene.selectedEntity.x, scene.selectedEntity.y)
                // "Add" then makes effects from the picked effect's own file, built-in or saved.
                entityMenu.dataStorageLocation = scene.selectedEntity.dataStorageLocation
                entityMenu.editor.currentEditableType = scene.selectedEntity.typeName
            }
        }
        onPositionChanged: (mouse) => {
            if (!scene.selectedEntity)
                return
            var p = mapToItem(scene, mouse.x, mouse.y)
            if (p.x > 0 && p.x < scene.usageAreaWidth)
                scene.selectedEntity.x = p.x
            if (p.y > 0 && p.y < scene.usageAreaHeight)
                scene.selectedEntity.y = p.y
        }
        onReleased: {
            var moved = scene.selectedEntity
            scene.selectedEntity = null
            if (moved)
                history.push({ "kind": "move", "id": moved.entityId, "before": scene.__dragStart,
                               "after": Qt.point(moved.x, moved.y) })
        }
        onClicked: (mouse) => {
            var p = mapToItem(scene, mouse.x, mouse.y)
            var entity = scene.effectAt(p.x, p.y)
            if (entity)
                entity.printParticle()
        }
    }

    MainMenu {
        id: mainMenu
        z: 10
    }

    EntityPropertiesMenu {
        id: entityMenu
        z: 10
    }

    AboutPanel {
        id: aboutPanel
        x: scene.gameWindowAnchorItem.x
        y: scene.gameWindowAnchorItem.y
        width: scene.gameWindowAnchorItem.width
        height: scene.gameWindowAnchorItem.height
        z: 20
    }

    Rectangle {
        id: loadMessage
        x: scene.gameWindowAnchorItem.x
        y: scene.gameWindowAnchorItem.y
        width: scene.gameWindowAnchorItem.width
        height: scene.gameWindowAnchorItem.height
        z: 1001
        color: "black"
        opacity: 0.5
        visible: mainMenu.editor.state === "loading" || entityMenu.editor.state === "loading"
        Text { anchors.centerIn: parent; text: "loading..."; color: "white" }
    }

    Text {
        x: scene.gameWindowAnchorItem.x + 5
        y: scene.gameWindowAnchorItem.y + scene.gameWindowAnchorItem.height - height - 5
        z: 11
        color: "white"
        font.pixelSize: 8
        text: typeof rootGameWindow !== "undefined" && rootGameWindow
              ? (Math.round(rootGameWindow.framesPerSecond * 10) / 10).toString() : ""
    }

    EditableComponent {
        editableType: "Menu"
        defaultGroup: "Menu"
        target: scene
        targetEditor: mainMenu.editor
        properties: {
            "Background": {
                "entityBaseVisible": { "label": "Entity Base Visible" },
                "backgroundColor": { "min": 0, "max": 255, "stepsize": 1, "label": "Background Color" },
                "backgroundImage": { "label": "Background Image" },
                "backgroundImageShown": { "label": "Show Background Image" }
            }
        }
    }
}
