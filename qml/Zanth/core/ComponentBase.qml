import QtQuick 2.15

// A part of an entity; the entity is its parent.
Item {
    property var owningEntity: parent
    // The entity as an item: null while owningEntity is anything else, which a game may write.
    readonly property var __owningItem: owningEntity && typeof owningEntity === "object"
                                        && typeof owningEntity.mapToItem === "function" ? owningEntity : null
}
