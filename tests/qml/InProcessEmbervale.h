#pragma once

// Embervale's own main QML file on the engine started in the test process, with the means to look into it
// by script and to answer its modal dialogs.

#include "InProcessEngine.h"
#include "ParticleItemSupport.h"

#include "items/particleitem.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "particle_nodes/ZTParticleSystem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QQmlExpression>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <utility>

// Whether the program's QML is in the test program, failing the test when it is not: the engine would load
// the file it loaded last instead, and every look into the window would fail for want of its ids.
inline bool embervaleResourcesLoaded()
{
    if (QFile::exists(QStringLiteral(":/qml/EmbervaleMain.qml")))
        return true;
    ADD_FAILURE() << "no :/qml/EmbervaleMain.qml: Embervale's resource library is not loaded in this program";
    return false;
}

// Loads qrc:/qml/EmbervaleMain.qml as the program does and returns its window, once the start effect's
// particle runs and the first frame is on the screen, after which the program makes what that frame does
// not show (null when it never gets there).
inline QQuickItem* loadEmbervale(InProcessEngine& engine)
{
    if (!embervaleResourcesLoaded())
        return nullptr;
    engine.application().setMainQmlFileName(QStringLiteral(":/qml/EmbervaleMain.qml"));
    engine.application().loadQmlFile();
    QQuickItem* window = engine.view().rootObject();
    if (!window)
        return nullptr;
    const bool started = engine.stepFramesUntil([&] {
        QQmlExpression running(qmlContext(window), window,
                               QStringLiteral("scene.effectEntities().length === 1 && "
                                              "scene.effectEntities()[0].particle.running"));
        return running.evaluate().toBool() && engine.application().firstFrameShown();
    });
    return started ? window : nullptr;
}

// Loads the main file as the program does, without drawing a frame; the window takes the main window's
// size as in a fresh start.
inline QQuickItem* loadEmbervaleWithoutFrames(InProcessEngine& engine)
{
    if (!embervaleResourcesLoaded())
        return nullptr;
    engine.view().resize(1, 1);
    engine.application().setMainQmlFileName(QStringLiteral(":/qml/EmbervaleMain.qml"));
    engine.application().loadQmlFile();
    return engine.view().rootObject();
}

// Evaluates the script in the window's scope (its ids: window, scene, entityManager, flurry); a script
// error fails the test.
inline QVariant js(QQuickItem* window, const QString& script)
{
    QQmlExpression expression(qmlContext(window), window, script);
    QVariant value = expression.evaluate();
    if (expression.hasError())
        ADD_FAILURE() << expression.error().toString().toStdString() << " in: " << script.toStdString();
    if (value.canConvert<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

// Answers the program's modal dialogs from inside their own event loops, in order: an input dialog gets
// the text and is accepted, a message box is accepted or cancelled. What each dialog said is kept. A
// dialog left without an answer fails the test and is cancelled after a few seconds, so that the test goes
// on instead of waiting on it for good (answers are given before the dialog opens).
class DialogAnswers : public QObject
{
public:
    struct Answer
    {
        QString text;
        bool accept = true;
        // Done while the dialog shows, before it is answered.
        std::function<void()> meanwhile;
    };

    DialogAnswers()
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswers::answer);
        m_timer.start(10);
    }

    void input(const QString& text) { m_answers.push_back({text, true}); }
    void box(bool accept, std::function<void()> meanwhile = {})
    {
        m_answers.push_back({QString(), accept, std::move(meanwhile)});
    }
    // "title | description" of every dialog answered, in order.
    const QStringList& seen() const { return m_seen; }
    bool allAnswered() const { return m_answers.empty(); }

private:
    static QString describe(QWidget* modal)
    {
        if (auto* input = qobject_cast<QInputDialog*>(modal))
            return input->windowTitle() + " | " + input->labelText();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            return box->text() + " | " + box->informativeText();
        return "unknown dialog " + QString::fromLatin1(modal->metaObject()->className());
    }

    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (m_answers.empty()) {
            cancelUnanswered(modal);
            return;
        }
        const Answer next = m_answers.front();
        m_answers.pop_front();
        if (next.meanwhile)
            next.meanwhile();
        m_seen << describe(modal);
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            input->setTextValue(next.text);
            input->done(next.accept ? QDialog::Accepted : QDialog::Rejected);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* button = box->button(next.accept ? QMessageBox::Ok : QMessageBox::Cancel);
            if (button)
                button->click();
            else
                box->done(0);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    }

    void cancelUnanswered(QWidget* modal)
    {
        if (m_unanswered != modal) {
            m_unanswered = modal;
            m_shownSince = std::chrono::steady_clock::now();
            return;
        }
        const auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_shownSince);
        if (waited.count() < 3.0 * deadlineScale())
            return;
        m_unanswered = nullptr;
        ADD_FAILURE() << "a dialog nobody answers, cancelled: " << describe(modal).toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QStringList m_seen;
    QPointer<QWidget> m_unanswered;
    std::chrono::steady_clock::time_point m_shownSince;
};

// The user's folder of saved effects.
inline QString storageFolder(QQuickItem* window)
{
    return QUrl(js(window, "fileUtils.getDataStorageUrl(scene.storageLocation)").toString()).toLocalFile();
}

inline void clearStorage(QQuickItem* window)
{
    QString folder = storageFolder(window);
    while (folder.endsWith('/'))
        folder.chop(1);
    QFile::remove(folder);
    QDir(folder).removeRecursively();
}

// Presses the main menu's button of that text (the dialogs it opens are answered meanwhile).
inline void press(QQuickItem* window, const QString& text)
{
    for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
        if (QString::fromLatin1(item->metaObject()->className()).startsWith("MenuButton") &&
            item->property("text").toString() == text) {
            QMetaObject::invokeMethod(item, "clicked");
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// The particle of every effect on the stage, in the stage's order.
inline QList<ParticleItem*> particles(QQuickItem* window)
{
    QList<ParticleItem*> all;
    for (const QVariant& p :
         js(window, "scene.effectEntities().map(function(e) { return e.particle })").toList())
        all << qobject_cast<ParticleItem*>(p.value<QObject*>());
    return all;
}

// The mouse on the window as the bridge hands it on: window points, origin top left.
inline void sendMouse(InProcessEngine& engine, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QWindow* view = &engine.view();
    QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Presses at from, moves to to in steps and releases there, with a frame after each event.
inline void dragOnWindow(InProcessEngine& engine, const QPointF& from, const QPointF& to, int steps = 6)
{
    sendMouse(engine, QEvent::MouseButtonPress, from, Qt::LeftButton);
    engine.stepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        sendMouse(engine, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        engine.stepFrames(1);
    }
    sendMouse(engine, QEvent::MouseButtonRelease, to, Qt::NoButton);
    engine.stepFrames(1);
}

inline void clickOnWindow(InProcessEngine& engine, const QPointF& at)
{
    sendMouse(engine, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(engine, QEvent::MouseButtonRelease, at, Qt::NoButton);
    engine.stepFrames(1);
}

// A click of the mouse on the stage at the scene point (x, y).
inline void clickStage(InProcessEngine& engine, QQuickItem* window, double x, double y)
{
    clickOnWindow(engine, js(window, QString("scene.mapToItem(null, %1, %2)").arg(x).arg(y)).toPointF());
}

// The point of the item at the fractions of its width and height, on the window.
inline QPointF pointOn(const QQuickItem* item, double fx = 0.5, double fy = 0.5)
{
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy));
}

// A key pressed and released on the window, as the bridge hands keys on.
inline void sendKey(InProcessEngine& engine, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&engine.view(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&engine.view(), &release);
    engine.stepFrames(1);
}
