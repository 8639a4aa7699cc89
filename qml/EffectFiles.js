.pragma library

// Rules for the names and files of the user's saved effects.

// Why the name can't be an effect file name, or "" when it can. The file must land in the effects
// folder itself, so nothing that reaches another folder or reads as part of a URL is taken.
function nameProblem(name) {
    if (name === undefined || name === null)
        return "the name is empty"
    name = String(name)
    if (name.trim() === "")
        return "the name is empty"
    if (name !== name.trim())
        return "the name starts or ends with a blank"
    if (name.indexOf("/") >= 0 || name.indexOf("\\") >= 0)
        return "the name contains a path separator"
    if (name.indexOf("..") >= 0)
        return "the name contains \"..\""
    if (name.charAt(0) === ".")
        return "the name starts with a dot"
    if (name.indexOf("#") >= 0 || name.indexOf("?") >= 0 || name.indexOf("%") >= 0)
        return "the name contains \"#\", \"?\" or \"%\""
    if (/[\x00-\x1f\x7f:*"<>|]/.test(name))
        return "the name contains a character files can't hold"
    if (name.length > 100)
        return "the name is longer than 100 characters"
    // File systems count a name's bytes: 100 characters of most scripts take two or three each.
    if (utf8Length(name) > 200)
        return "the name is too long for a file name"
    return ""
}

// The bytes the text takes in UTF-8, as a file name on disk.
function utf8Length(text) {
    var bytes = 0
    for (var i = 0; i < text.length; ++i) {
        var unit = text.charCodeAt(i)
        if (unit < 0x80)
            bytes += 1
        else if (unit < 0x800)
            bytes += 2
        else if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < text.length
                 && text.charCodeAt(i + 1) >= 0xdc00 && text.charCodeAt(i + 1) < 0xe000) {
            bytes += 4
            ++i
        } else
            bytes += 3
    }
    return bytes
}

// The effect's name for a name given as its file's: an effect's file extension is the program's to add.
function effectName(name) {
    return String(name).replace(/\.json$/i, "")
}

// The file name without its extension.
function baseName(fileName) {
    return String(fileName).replace(/^.*[\/\\]/, "").replace(/\.[^.]*$/, "")
}

// Whether the listing holds the file.
function listed(files, fileName) {
    for (var i = 0; i < files.length; ++i)
        if (baseName(files[i]) + ".json" === fileName || String(files[i]).replace(/^.*\//, "") === fileName)
            return true
    return false
}

// What saving under a built-in effect's name does, for the question asked before.
function builtInNote(name) {
    return "The saved " + name + " is listed under Custom Particles; the built-in one stays as it is."
}
