import QtQuick 2.15
import Zanth 1.0

// Picks the file for the current content scale: the file name with the game window's best image suffix
// in place of any known suffix, and the factor that scales its larger texture back to the logical size.
// The usable suffixes are taken once; a later file name is picked from the same ones. With a reader, a
// file that is not there is passed over for the next lower suffix, and last for the name as written, so
// a game that ships one file without variants still shows it.
ContentScaleFactorObject {
    id: chooser

    property var scaleImageSuffixList: typeof rootGameWindow !== "undefined" && rootGameWindow
                                       ? rootGameWindow.__scaleImageSuffixList : []
    property real internalScaleFactorForMultiResImages: 1
    property url filename
    property string modifiedFilename
    // An Image whose canRead tells whether a candidate exists; relative names are resolved against
    // nameContext, the item declared in the file the names belong to.
    property var reader: null
    property var nameContext: null
    property var __suffixes: []
    // Taken while the window was smaller than the scene: a larger window picks again.
    property bool __suffixesForSmallWindow: false

    function modifyFilenameBasedOnSceneScale(name) {
        if (__suffixes.length === 0) {
            if (typeof contentScaleFactorValid === "undefined" || !contentScaleFactorValid)
                return
            if (!scaleImageSuffixList || scaleImageSuffixList.length === 0)
                return
        }
        var text = String(name)
        if (text === "" && __suffixes.length !== 0) {
            modifiedFilename = ""
            return
        }
        if (text === "") {
            console.log("ContentScaleFileChooser: filename is undefined")
            return
        }
        var dot = text.lastIndexOf(".")
        var slash = text.lastIndexOf("/")
        var stem = dot > slash ? text.substring(0, dot) : text
        var ending = dot > slash ? text.substring(dot) : ""
        var known = rootGameWindow.contentScalingFileSuffixes
        var written = ""
        for (var suffix in known) {
            if (stem.endsWith(suffix) && stem.length - suffix.length > slash + 1) {
                written = suffix
                stem = stem.substring(0, stem.length - suffix.length)
                break
            }
        }
        if (__suffixes.length === 0) {
            __suffixes = scaleImageSuffixList.slice()
            __suffixesForSmallWindow = rootGameWindow.xScaleForActiveScene < 1
        }
        var candidates = __suffixes.map(function(each) {
            return { "name": stem + each + ending, "factor": 1 / known[each].internalContentScaleFactor }
        })
        candidates.push({ "name": text, "factor": written !== "" ? 1 / known[written].internalContentScaleFactor : 1 })
        var picked = candidates[0]
        if (reader) {
            var found = candidates.find(function(candidate) {
                return reader.canRead(nameContext ? Qt.resolvedUrl(candidate.name, nameContext) : candidate.name)
            })
            if (found)
                picked = found
            else
                console.log("ContentScaleFileChooser: no image file for", text, "- tried",
                            candidates.map(function(candidate) { return candidate.name }).join(", "))
        }
        internalScaleFactorForMultiResImages = picked.factor
        modifiedFilename = picked.name
    }

    onFilenameChanged: modifyFilenameBasedOnSceneScale(filename)
    onReaderChanged: modifyFilenameBasedOnSceneScale(filename)
    onContentScaleFactorBecameValid: modifyFilenameBasedOnSceneScale(filename)
    onScaleImageSuffixListChanged: {
        // Each resize brings a new list: the file checks (and the log line of a missing file) run again
        // only when the suffixes taken for a small window no longer match.
        if (__suffixes.length !== 0) {
            if (!__suffixesForSmallWindow || !scaleImageSuffixList || scaleImageSuffixList.length === 0
                    || String(scaleImageSuffixList) === String(__suffixes))
                return
            __suffixes = []
        }
        if (String(filename) !== "" && typeof contentScaleFactorValid !== "undefined" && contentScaleFactorValid)
            modifyFilenameBasedOnSceneScale(filename)
    }
}
