import QtQuick 2.15

// The game's settings, each loaded from the "settings" storage when the item completes and written
// back whenever it changes. The language is kept by the translation service, not in this table.
Storage {
    id: settings

    databaseName: "settings"

    property bool soundEnabled: true
    property bool musicEnabled: true
    property bool particlesEnabled: true
    property int maximumHighscore: 0
    property string username
    property string language
    property var customData: ({})
    // Names of properties that are neither loaded nor stored.
    property var ignoredPropertiesForStoring
    property bool fullyCompleted: false

    readonly property bool __hasTranslation: typeof translation !== "undefined" && translation !== null
    // Set by the Binding below as the creation completes.
    property bool __created: false
    // The stored properties the game wrote before the stored values were loaded, as the content a Loader
    // makes at start may: those values win and are stored.
    property var __writtenBeforeLoading
    property bool __loading: false
    // customData's changes before the loading: the first is its declared value (this item's or the
    // game's), each later one a write.
    property int __customDataChanges: 0

    function isIgnoredProperty(propertyName) {
        if (!ignoredPropertiesForStoring)
            return false
        for (var i = 0; i < ignoredPropertiesForStoring.length; ++i) {
            if (ignoredPropertiesForStoring[i] === propertyName) {
                console.debug("Settings: this property is ignored for storing:", propertyName)
                return true
            }
        }
        return false
    }

    // With defaults (a map), a value to store joins it instead of being stored at once.
    function loadUserSettingOrStoreIfNotExisting(propertyName, defaults) {
        if (isIgnoredProperty(propertyName))
            return
        if (__writtenBeforeLoading && __writtenBeforeLoading[propertyName]) {
            if (defaults)
                defaults[propertyName] = settings[propertyName]
            else
                setValue(propertyName, settings[propertyName])
            return
        }
        var stored = getValue(propertyName)
        console.debug("Settings: loadUserSetting for propertyname", propertyName, "returned", stored)
        if (stored !== undefined) {
            // A stored value the property can't hold (an older version's type, a damaged store) must not
            // end the loading here: the settings after it would stay unloaded and no change be stored.
            // The property keeps its value and the stored one stays until the property changes.
            try {
                settings[propertyName] = stored
            } catch (error) {
                console.debug("ERROR: Settings: the stored value of", propertyName, "can't be taken (" + error
                              + "), it keeps", settings[propertyName])
            }
        } else if (settings[propertyName] !== undefined) {
            if (defaults)
                defaults[propertyName] = settings[propertyName]
            else
                setValue(propertyName, settings[propertyName])
        }
    }

    // A write before the loading, seen by the Behavior on the property: declared values pass no Behavior,
    // so they stay the defaults that a stored value replaces.
    function __noteWrite(propertyName) {
        if (fullyCompleted || __loading)
            return
        // A new object each time: such a write may come before this item's own initial values are set.
        var written = __writtenBeforeLoading || {}
        written[propertyName] = true
        __writtenBeforeLoading = written
    }

    // Values assigned while the item is created are the game's defaults: they must not overwrite
    // stored values before these have been loaded.
    // A fullyCompleted a game declares comes before the loading: only the loading's own counts.
    function storePropertyToDatabase(propertyName) {
        if (!__created || __loading || !fullyCompleted || isIgnoredProperty(propertyName))
            return
        setValue(propertyName, settings[propertyName])
    }

    // Disabled, they animate nothing; they only see the writes. (A var property's writes pass none: its
    // changes are counted instead.)
    Behavior on soundEnabled { enabled: false; onTargetValueChanged: settings.__noteWrite("soundEnabled") }
    Behavior on musicEnabled { enabled: false; onTargetValueChanged: settings.__noteWrite("musicEnabled") }
    Behavior on particlesEnabled { enabled: false; onTargetValueChanged: settings.__noteWrite("particlesEnabled") }
    Behavior on maximumHighscore { enabled: false; onTargetValueChanged: settings.__noteWrite("maximumHighscore") }
    Behavior on username { enabled: false; onTargetValueChanged: settings.__noteWrite("username") }

    onCustomDataChanged: {
        if (!fullyCompleted && !__loading && ++__customDataChanges > 1)
            __noteWrite("customData")
        storePropertyToDatabase("customData")
    }
    onSoundEnabledChanged: storePropertyToDatabase("soundEnabled")
    onMusicEnabledChanged: storePropertyToDatabase("musicEnabled")
    onParticlesEnabledChanged: storePropertyToDatabase("particlesEnabled")
    onMaximumHighscoreChanged: storePropertyToDatabase("maximumHighscore")
    onUsernameChanged: storePropertyToDatabase("username")

    onLanguageChanged: {
        if (!__hasTranslation || language === translation.activeLanguage)
            return
        translation.selectLanguage(language)
        if (translation.activeLanguage !== language)
            language = translation.activeLanguage
        translation.storeActiveLanguage()
    }

    // The stored values are loaded as the creation completes, before any Component.onCompleted of the
    // objects made with the item runs: what the item's declarations set are the defaults, and what a game
    // writes in one of those handlers (its root's) is a change, stored and kept on every start.
    on__CreatedChanged: {
        console.debug("Settings: onCompleted()")
        console.debug("Settings: soundEnabled locally (not read from the database):", soundEnabled)
        console.debug("Settings: musicEnabled locally (not read from the database):", musicEnabled)
        var names = ["soundEnabled", "musicEnabled", "particlesEnabled", "customData", "maximumHighscore", "username"]
        // The values to store go in together: one write to the database rather than one each.
        var defaults = {}
        __loading = true
        for (var i = 0; i < names.length; ++i)
            loadUserSettingOrStoreIfNotExisting(names[i], defaults)
        __loading = false
        setValues(defaults)
        if (__hasTranslation) {
            language = translation.activeLanguage
            translation.storeActiveLanguage()
        }
        fullyCompleted = true
    }

    // A Binding writes its value when it completes, which is before any Component.onCompleted handler.
    Binding on __created {
        value: true
    }
}
