#include "undostack.h"

#include "qmltyperegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtDebug>
#include <QtQml>

namespace {

const QmlTypeRegistrar undoStackRow(26, [] { qmlRegisterType<UndoStack>("Zanth", 1, 0, "UndoStack"); });

const QString kBefore = QStringLiteral("before");
const QString kAfter = QStringLiteral("after");
const QString kMerge = QStringLiteral("merge");

bool changesNothing(const QVariantMap& step)
{
    return step.contains(kBefore) && step.contains(kAfter) && step.value(kBefore) == step.value(kAfter);
}

bool holds(const QVariantMap& map, const QVariantMap& match)
{
    for (auto it = match.cbegin(); it != match.cend(); ++it) {
        const auto found = map.constFind(it.key());
        if (found == map.cend() || !(*found == it.value()))
            return false;
    }
    return true;
}

void takeChanges(QVariantMap& map, const QVariantMap& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        map.insert(it.key(), it.value());
}

// The map and the maps in its lists, at any depth (a step made of steps holds its steps in a list), that
// hold all of match's entries take the entries of changes.
void updateMap(QVariantMap& map, const QVariantMap& match, const QVariantMap& changes)
{
    if (holds(map, match))
        takeChanges(map, changes);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList)
            continue;
        QVariantList list = it.value().toList();
        for (QVariant& element : list) {
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            QVariantMap inner = element.toMap();
            updateMap(inner, match, changes);
            element = inner;
        }
        it.value() = list;
    }
}

} // namespace

UndoStack::UndoStack(QObject* parent) : QObject(parent)
{
    // Presses are told apart wherever they land: on the editor's widgets, on the stage or in a dialog.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

UndoStack::~UndoStack()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void UndoStack::setLimit(int limit)
{
    if (limit < 0) {
        qWarning("UndoStack: WARNING: a limit of %d steps is refused, %d steps are kept", limit, m_limit);
        return;
    }
    if (limit == m_limit)
        return;
    m_limit = limit;
    const int before = count();
    trim();
    emit limitChanged();
    if (count() != before)
        emit stepsChanged();
}

// The oldest steps done go first, then the undone steps furthest from the present: what is kept always
// leads from the present state back and on.
void UndoStack::trim()
{
    const int surplus = count() - m_limit;
    if (surplus <= 0)
        return;
    const int done = qMin(surplus, m_index);
    m_steps.erase(m_steps.begin(), m_steps.begin() + done);
    m_index -= done;
    m_steps.erase(m_steps.end() - (surplus - done), m_steps.end());
}

void UndoStack::push(const QVariantMap& step)
{
    if (step.isEmpty() || changesNothing(step))
        return;
    if (m_index < count())
        m_steps.erase(m_steps.begin() + m_index, m_steps.end());
    const quint64 press = m_pointerHeld ? m_press : 0;
    if (press != 0 && m_index > 0 && step.contains(kMerge)) {
        Step& newest = m_steps[m_index - 1];
        if (newest.press == press && newest.map.value(kMerge) == step.value(kMerge)) {
            newest.map.insert(kAfter, step.value(kAfter));
            // Dragged back to where the press began: nothing changed. What follows joins no older step.
            if (changesNothing(newest.map)) {
                m_steps.removeAt(m_index - 1);
                --m_index;
                ++m_press;
            }
            emit stepsChanged();
            return;
        }
    }
    m_steps.append({step, press});
    m_index = count();
    trim();
    emit stepsChanged();
}

QVariantMap UndoStack::undo()
{
    if (!canUndo())
        return {};
    --m_index;
    ++m_press;
    const QVariantMap taken = m_steps.at(m_index).map;
    emit stepsChanged();
    emit undone(taken);
    return taken;
}

QVariantMap UndoStack::redo()
{
    if (!canRedo())
        return {};
    const QVariantMap taken = m_steps.at(m_index).map;
    ++m_index;
    ++m_press;
    emit stepsChanged();
    emit redone(taken);
    return taken;
}

void UndoStack::clear()
{
    if (m_steps.isEmpty())
        return;
    m_steps.clear();
    m_index = 0;
    emit stepsChanged();
}

void UndoStack::update(const QVariantMap& match, const QVariantMap& changes)
{
    // An empty match would take every map of every step.
    if (match.isEmpty())
        return;
    for (Step& step : m_steps)
        updateMap(step.map, match, changes);
}

QVariantMap UndoStack::step(int i) const
{
    return i >= 0 && i < count() ? m_steps.at(i).map : QVariantMap();
}

void UndoStack::setPointerHeld(bool held)
{
    if (m_pointerHeld == held)
        return;
    m_pointerHeld = held;
    emit pointerHeldChanged();
}

void UndoStack::releasePointer()
{
    if (!m_releasePending)
        return;
    m_releasePending = false;
    setPointerHeld(false);
}

bool UndoStack::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        // One press reaches the window and then its items: counted once. A press right after a release
        // is a new one.
        if (!m_pointerHeld || m_releasePending)
            ++m_press;
        m_releasePending = false;
        setPointerHeld(true);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // What the release itself changes (a click's handler) still belongs to the press: the press ends
        // once the release has been delivered.
        if (m_pointerHeld && !m_releasePending) {
            m_releasePending = true;
            QMetaObject::invokeMethod(this, &UndoStack::releasePointer, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
