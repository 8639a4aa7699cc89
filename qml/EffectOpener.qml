import QtQuick 2.15
import Zanth 1.0
import "EffectFiles.js" as EffectFiles

// Opens effects made elsewhere (an effect file or a particle property list) from the file dialog, a drop
// on the window or the command line: each becomes a saved effect of the user's, named after its file,
// with its texture beside it, and one effect of it appears on the stage, ready to edit.
Item {
    id: opener

    // The question this opener is waiting for; an answer to anyone else's is ignored.
    property string request: ""
    property url pendingFile
    property string pendingName: ""
    property point pendingPlace
    property bool startFilesOpened: false
    readonly property var editor: scene.itemEditor
    readonly property url builtInFolder: Qt.resolvedUrl("particles/")

    function chooseFile() {
        request = "choose"
        nativeUtils.displayFileDialog("Open", "Effect files (*.json *.plist);;All files (*)")
    }

    // Of the files the program was started with (file URLs), those named as effects are (.json, .plist).
    function openFiles(files) {
        for (var i = 0; i < files.length; ++i)
            if (/\.(json|plist)$/i.test(String(files[i])))
                open(files[i], Qt.point(scene.usageAreaWidth / 2, scene.usageAreaHeight / 2))
    }

    // Opens the file; its effect appears at place (scene coordinates). The dialogs are modal, so a
    // question has been answered when this returns.
    function open(file, place) {
        var name = EffectFiles.baseName(decodeURIComponent(String(file)))
        var problem = ParticleEffectImport.effectProblem(file, builtInFolder)
        var nameProblem = EffectFiles.nameProblem(name)
        if (problem === "" && nameProblem !== "")
            problem = "Its file name can't name an effect: " + nameProblem + "."
        if (__refused(file, problem))
            return
        var saved = EffectFiles.listed(fileUtils.listFiles(fileUtils.getDataStorageUrl(scene.storageLocation), ["*.json"]),
                                       name + ".json")
        var onStage = __entitiesOfType(name).length > 0 || editor.getAllEditableTypes().indexOf(name) >= 0
        var builtIn = EffectFiles.listed(fileUtils.listFiles(builtInFolder, ["*.json"]), name + ".json")
        if (saved || onStage || builtIn) {
            pendingFile = file
            pendingName = name
            pendingPlace = place
            if (onStage)
                __tell("replace", "Replace the effect \"" + name + "\"?",
                       (saved ? "The saved effect and the " : "The ") + name + " effects on the stage take the values of the opened file.")
            else if (saved)
                __tell("replace", "Replace the saved effect \"" + name + "\"?", "")
            else
                __tell("replace", "Save under the built-in name \"" + name + "\"?", EffectFiles.builtInNote(name))
            return
        }
        __write(file, name, place)
    }

    // Tells the problem, when there is one, once in the log and once in a message.
    function __refused(file, problem) {
        if (problem === "")
            return false
        console.log("[EffectOpener] ERROR: " + file + " was not opened: " + problem)
        __tell("notice", "The effect was not opened", problem)
        return true
    }

    function __entitiesOfType(type) {
        return scene.effectEntities().filter(function(e) { return e.typeName === type })
    }

    function __tell(what, title, description) {
        request = what
        nativeUtils.displayMessageBox(title, description, what === "replace" ? 2 : 1)
    }

    // The type's widgets and its effects on the stage take the opened values; then one more effect of it
    // comes at place.
    function __write(file, name, place) {
        var target = scene.storageLocation + name + ".json"
        // The file may have changed or gone while a question showed.
        if (__refused(file, ParticleEffectImport.effectProblem(file, builtInFolder)))
            return
        // A failed write has told its one log line already.
        if (!ParticleEffectImport.importEffect(file, builtInFolder, target)) {
            __tell("notice", "The effect was not opened", "Its file could not be written.")
            return
        }
        var written = fileUtils.getDataStorageUrl(target)
        // Opened over a type on the stage: its values change, and an undo takes them back with the effect
        // the open adds, in one step (the file stays as written, as after "Save as").
        var steps = []
        if (editor.getAllEditableTypes().indexOf(name) >= 0) {
            var effects = system.parse(fileUtils.readFile(written))
            var values = effects[name]
            values.textureFileName = String(fileUtils.getPathUrl(values.textureFileName, written))
            var map = {}
            map[name] = values
            steps = editor.loadAllComponentsFromJSONAsSteps(map)
        }
        var list = __entitiesOfType(name)
        for (var i = 0; i < list.length; ++i)
            list[i].setEffectFile(name + ".json", true)
        scene.markSaved([name])
        scene.history.update({ "type": name }, { "inStorage": true })
        scene.entityMenu.dataStorageLocation = true
        editor.currentEditableType = name
        var added = scene.createEffect(name + ".json", true, place.x, place.y)
        if (added)
            steps.push({ "kind": "add", "effects": [added.snapshot()] })
        if (steps.length > 0)
            scene.history.push({ "kind": "steps", "steps": steps })
        if (scene.particleList)
            scene.particleList.fillListWithFiles()
        console.log("[EffectOpener] opened " + decodeURIComponent(String(file)) + " as " + name)
    }

    Connections {
        target: nativeUtils
        function onFileDialogFinished(accepted, file) {
            if (opener.request !== "choose")
                return
            opener.request = ""
            scene.forceActiveFocus()
            if (accepted)
                opener.open(file, Qt.point(scene.usageAreaWidth / 2, scene.usageAreaHeight / 2))
        }
        function onMessageBoxFinished(accepted) {
            var what = opener.request
            if (what !== "replace" && what !== "notice")
                return
            opener.request = ""
            scene.forceActiveFocus()
            if (what === "replace" && accepted)
                opener.__write(opener.pendingFile, opener.pendingName, opener.pendingPlace)
        }
    }
}
