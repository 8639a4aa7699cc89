/*
 * Registers ItemEditor under the QML name ItemEditorBase and attaches its scene-graph node from a
 * zero-interval timer rather than from the constructor. The nine delegate setters share one
 * template helper that stores the component and emits that delegate's own change signal. setup
 * stops the timer before anything else, so the node is created on the first timeout only.
 */
#include "itemeditor.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"

#include <QtDebug>

namespace {

// The lambda registers the class in module Zanth 1.0 under the name ItemEditorBase, not under its
// C++ class name.
const QmlTypeRegistrar itemEditorRow(26, [] { qmlRegisterType<ItemEditor>("Zanth", 1, 0, "ItemEditorBase"); });

// Stores the component and tells only a change.
template <typename Signal>
void assign(ItemEditor* editor, QQmlComponent*& field, QQmlComponent* component, Signal changed)
{
    // Assigning the pointer already held returns here, so a binding that reassigns an unchanged
    // component emits nothing.
    if (field == component)
        return;
    field = component;
    // changed is a pointer to a signal member called on editor; for example,
    // &ItemEditor::boolDelegateChanged emits boolDelegateChanged().
    emit(editor->*changed)();
}

} // namespace

ItemEditor::ItemEditor(QQuickItem* parent) : ZTNodeItem(parent)
{
    // The node is attached after the QML creation pass, when the parent item's node exists.
    m_setupTimer.setInterval(0);
    connect(&m_setupTimer, &QTimer::timeout, this, &ItemEditor::setup);
    // With interval 0 the timeout comes on a later pass of the event loop, never inside the
    // constructor.
    m_setupTimer.start();
}

void ItemEditor::setup()
{
    // A zero-interval QTimer repeats, so stopping it here keeps setup from running and creating
    // the node again.
    m_setupTimer.stop();
    createBaseNodeAndAddToParent();
    // A missing node is only warned about; nothing retries, because the timer is already stopped.
    if (!getZTNode())
        qWarning("ItemEditor: The node of this item was not available. The function createBaseNodeAndAddToParent() may not be called before.");
}

void ItemEditor::setContentDelegate(QQmlComponent* c) { assign(this, m_contentDelegate, c, &ItemEditor::contentDelegateChanged); }
void ItemEditor::setGroupDelegate(QQmlComponent* c) { assign(this, m_groupDelegate, c, &ItemEditor::groupDelegateChanged); }
void ItemEditor::setBoolDelegate(QQmlComponent* c) { assign(this, m_boolDelegate, c, &ItemEditor::boolDelegateChanged); }
void ItemEditor::setNumberDelegate(QQmlComponent* c) { assign(this, m_numberDelegate, c, &ItemEditor::numberDelegateChanged); }
void ItemEditor::setStringDelegate(QQmlComponent* c) { assign(this, m_stringDelegate, c, &ItemEditor::stringDelegateChanged); }
void ItemEditor::setPointDelegate(QQmlComponent* c) { assign(this, m_pointDelegate, c, &ItemEditor::pointDelegateChanged); }
void ItemEditor::setColorDelegate(QQmlComponent* c) { assign(this, m_colorDelegate, c, &ItemEditor::colorDelegateChanged); }
void ItemEditor::setTextureDelegate(QQmlComponent* c) { assign(this, m_textureDelegate, c, &ItemEditor::textureDelegateChanged); }
void ItemEditor::setArrayDelegate(QQmlComponent* c) { assign(this, m_arrayDelegate, c, &ItemEditor::arrayDelegateChanged); }
