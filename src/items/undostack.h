#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

// An edit history for undo and redo: QML type UndoStack. Each step is a map its owner makes and applies
// (what changed, its value "before" and "after"); the stack keeps the steps in order, at most `limit` of
// them (the oldest go first), and drops the undone steps when a new one comes. A step whose "before" and
// "after" are equal is no step. A step with a "merge" key joins the newest step of the same key made while
// the same press of the pointer (mouse button or touch) lasts, so a slider dragged from press to release is
// one step: the joined step keeps its "before" and takes the new "after", and goes when the two are equal.
class UndoStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int count READ count NOTIFY stepsChanged)
    Q_PROPERTY(int index READ index NOTIFY stepsChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stepsChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stepsChanged)
    Q_PROPERTY(bool pointerHeld READ pointerHeld NOTIFY pointerHeldChanged)

public:
    static constexpr int kDefaultLimit = 200;

    explicit UndoStack(QObject* parent = nullptr);
    ~UndoStack() override;

    int limit() const { return m_limit; }
    // Fewer steps than are kept drop the oldest; a negative limit is 0 (one log line).
    void setLimit(int limit);
    // Steps kept, done and undone.
    int count() const { return int(m_steps.size()); }
    // Steps done: the next undo takes the step before this index, the next redo the step at it.
    int index() const { return m_index; }
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    bool pointerHeld() const { return m_pointerHeld; }

    Q_INVOKABLE void push(const QVariantMap& step);
    // The step to undo, an empty map when there is none; undone tells its owner to apply it backwards.
    Q_INVOKABLE QVariantMap undo();
    // The step to redo, an empty map when there is none; redone tells its owner to apply it again.
    Q_INVOKABLE QVariantMap redo();
    Q_INVOKABLE void clear();
    // Every map of the steps (a step, and the maps in its lists at any depth) that holds all of match's
    // entries takes the entries of changes: a renamed type renames its steps.
    Q_INVOKABLE void update(const QVariantMap& match, const QVariantMap& changes);
    // The step at i (0 the oldest), an empty map outside the steps.
    Q_INVOKABLE QVariantMap step(int i) const;

signals:
    void limitChanged();
    void stepsChanged();
    void pointerHeldChanged();
    void undone(const QVariantMap& step);
    void redone(const QVariantMap& step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step
    {
        QVariantMap map;
        // The press it was made in; 0 when none was held.
        quint64 press = 0;
    };

    void trim();
    void setPointerHeld(bool held);
    void releasePointer();

    QList<Step> m_steps;
    int m_index = 0;
    int m_limit = kDefaultLimit;
    bool m_pointerHeld = false;
    bool m_releasePending = false;
    // Counts the presses; a new one also after each undo and redo, so that no step made afterwards joins an
    // older one.
    quint64 m_press = 0;
};
