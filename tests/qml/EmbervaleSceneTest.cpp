// Undo and redo in Embervale itself, on the engine started in the test process: two effects of one type
// edited with the mouse on every kind of widget, moved, added and removed, then taken back and forth with
// the keys and the properties menu's header buttons; every effect of the type follows each step.

#include <gtest/gtest.h>

#include "InProcessEmbervale.h"
#include "InProcessEngineEnvironment.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// What an undo must bring back, of every effect in the stage's order: its id and place, and the values
// the test edits, the live emitter's speed among them.
QString stage(QQuickItem* window)
{
    QStringList effects =
        js(window,
           "scene.effectEntities().map(function(e) { var p = e.particle; return e.entityId + ' at ' + "
           "Math.round(e.x) + ',' + Math.round(e.y) + ': speed ' + p.speed + ', colour ' + p.startColor + "
           "', gravity ' + p.gravity.x + ',' + p.gravity.y + ', visible ' + p.visible + ', texture ' + "
           "String(p.textureFileName).replace(/^.*\\//, '') })")
            .toStringList();
    const QList<ParticleItem*> all = particles(window);
    for (int i = 0; i < effects.size() && i < all.size(); ++i) {
        zanth2d::ZTParticleSystem* emitter = emitterOf(all[i]);
        effects[i] += ", emitter " + (emitter ? QString::number(emitter->getSpeed()) : QString("none"));
    }
    return effects.join("\n");
}

// The values of every effect alike: the type's widgets write into all of them.
bool effectsAlike(QQuickItem* window)
{
    QStringList values = stage(window).split('\n');
    for (QString& effect : values)
        effect = effect.section(':', 1);
    return values.size() > 1 && values.count(values.first()) == values.size();
}

int steps(QQuickItem* window)
{
    return js(window, "scene.history.index").toInt();
}

// The properties menu in, on the page, and its widget of the property scrolled into view (null when it
// does not show).
QQuickItem* widget(QQuickItem* window, const QString& page, const QString& name)
{
    js(window, "scene.entityMenu.slideIn(); scene.itemEditor.searchAndDisplayHeaderGroup('" + page + "')");
    const QString type = js(window, "String(scene.itemEditor.currentEditableType)").toString();
    const QString path = "scene.itemEditor.__delegates['" + type + "']['" + type + "']['" + name + "']";
    QQuickItem* found = nullptr;
    engine->stepFramesWithin(20, [&] {
        if (!js(window,
                "scene.itemEditor.visible && scene.itemEditor.state === '' && scene.itemEditor.currentGroup "
                "=== '" +
                    page + "' && !!scene.itemEditor.__delegates['" + type + "'] && !!" + path)
                 .toBool())
            return false;
        found = qobject_cast<QQuickItem*>(js(window, path).value<QObject*>());
        // Slid in all the way: the menu moves over 0.8 s.
        return found && found->isVisible() &&
               js(window, "!scene.entityMenu.sliderOut && "
                          "Math.abs(scene.entityMenu.x - scene.entityMenu.shownX) < 0.5")
                   .toBool();
    });
    if (!found)
        return nullptr;
    for (QQuickItem* page = found->parentItem(); page; page = page->parentItem()) {
        if (!page->inherits("QQuickFlickable"))
            continue;
        auto* content = page->property("contentItem").value<QQuickItem*>();
        const double room = std::max(0.0, page->property("contentHeight").toDouble() - page->height());
        page->setProperty("contentY", std::min(found->mapToItem(content, QPointF()).y(), room));
        break;
    }
    engine->stepFrames(2);
    return found;
}

QQuickItem* part(QQuickItem* item, const char* name)
{
    return item ? item->findChild<QQuickItem*>(name) : nullptr;
}

QQuickItem* headerButton(QQuickItem* window, const char* name)
{
    auto* frame =
        qobject_cast<QQuickItem*>(js(window, "scene.itemEditor.contentDelegateObj").value<QObject*>());
    return part(frame, name);
}

// The stage once every effect has its emitter again (an effect brought back builds it a frame later) and
// the properties editor has made what it makes.
QString settledStage(QQuickItem* window, const QString& expected)
{
    engine->stepFramesWithin(20, [&] {
        return stage(window) == expected && js(window, "scene.itemEditor.state === ''").toBool();
    });
    return stage(window);
}

// Two effects of the start type at known places, and no step yet.
QQuickItem* twoEffects()
{
    // At the program's own size, as a fresh start shows it.
    engine->view().resize(1, 1);
    QQuickItem* window = loadEmbervale(*engine);
    if (!window)
        return nullptr;
    press(window, "Add FireParticle");
    js(window, "var list = scene.effectEntities(); list[0].x = 60; list[0].y = 80; list[1].x = 150; "
               "list[1].y = 250; scene.history.clear()");
    engine->stepFramesUntil([&] { return !stage(window).contains("none"); });
    return window;
}

} // namespace

TEST(EmbervaleScene, everyKindOfEditIsOneStepThatTheKeysAndTheHeaderButtonsUndoAndRedoForEveryEffect)
{
    QQuickItem* window = twoEffects();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(js(window, "scene.history.count").toInt(), 0) << "the start effect is no step";
    std::vector<QString> states{stage(window)};
    MessageLog log;

    // Each edit by the mouse, after the widgets were shown and paged through (which records nothing).
    const auto edited = [&](const char* what) {
        engine->stepFrames(2);
        EXPECT_EQ(steps(window), int(states.size())) << what << " is one step";
        const QString now = settledStage(window, stage(window));
        EXPECT_NE(now, states.back()) << what;
        states.push_back(now);
    };
    // Moving an effect, adding one and removing the first one, with the properties menu out.
    dragOnWindow(*engine, js(window, "scene.mapToItem(null, 60, 80)").toPointF(),
                 js(window, "scene.mapToItem(null, 110, 140)").toPointF());
    edited("a move");
    press(window, "Add FireParticle");
    edited("an added effect");
    press(window, "Remove First");
    edited("the first effect removed");

    QQuickItem* speed = widget(window, "Gravity Mode", "speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(steps(window), 3);
    QQuickItem* slider = speed->property("slider").value<QQuickItem*>();
    ASSERT_NE(slider, nullptr);
    dragOnWindow(*engine, pointOn(slider, 0.3), pointOn(slider, 0.7), 8);
    edited("a slider dragged from press to release");
    EXPECT_TRUE(effectsAlike(window)) << stage(window).toStdString();

    QQuickItem* colour = widget(window, "Color", "startColor");
    ASSERT_NE(part(colour, "colorPickerGreen"), nullptr);
    clickOnWindow(*engine, pointOn(part(colour, "colorPickerGreen"), 0.9));
    edited("a colour");

    QQuickItem* gravity = widget(window, "Gravity Mode", "gravity");
    ASSERT_NE(part(gravity, "pointSelectorX"), nullptr);
    dragOnWindow(*engine, pointOn(part(gravity, "pointSelectorX"), 0.6),
                 pointOn(part(gravity, "pointSelectorX"), 0.8));
    edited("a point");

    QQuickItem* visible = widget(window, "Emitter Behaviour", "visible");
    ASSERT_NE(part(visible, "switch"), nullptr);
    clickOnWindow(*engine, pointOn(part(visible, "switch")));
    edited("a switch");
    // Shown again: the rest of the test looks at the particles.
    clickOnWindow(*engine, pointOn(part(visible, "switch")));
    edited("the switch again");

    QQuickItem* texture = widget(window, "Appearance", "textureFileName");
    QList<QQuickItem*> thumbnails;
    for (QQuickItem* item : texture->findChildren<QQuickItem*>("imageRepeaterModel"))
        thumbnails << item;
    ASSERT_GT(thumbnails.size(), 4);
    clickOnWindow(*engine, pointOn(thumbnails[4]));
    edited("a texture");
    EXPECT_TRUE(effectsAlike(window)) << stage(window).toStdString();
    // The type goes with its last effect, its widgets a moment later.
    press(window, "Remove All");
    edited("every effect removed");
    EXPECT_TRUE(engine->stepFramesWithin(
        10, [&] { return js(window, "scene.itemEditor.getAllEditableTypes().length === 0").toBool(); }));

    // Back through every step, the first three by the keys without a frame between them (the type comes
    // back with its effects, and the steps after wait for its widgets), the others by the undo button and
    // both keys.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendEvent(&engine->view(), &undo);
    }
    EXPECT_EQ(settledStage(window, states[states.size() - 4]), states[states.size() - 4]);
    QQuickItem* undoButton = headerButton(window, "itemEditorHeader_undoButton");
    QQuickItem* redoButton = headerButton(window, "itemEditorHeader_redoButton");
    ASSERT_NE(undoButton, nullptr);
    ASSERT_NE(redoButton, nullptr);
    engine->stepFramesWithin(5, [&] { return undoButton->isVisible() && undoButton->isEnabled(); });
    for (int at = int(states.size()) - 5; at >= 0; --at) {
        if (at % 2)
            clickOnWindow(*engine, pointOn(undoButton));
        else
            sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(settledStage(window, states[at]), states[at]) << "undone to step " << at;
    }
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_EQ(steps(window), 0);

    // And on again: the redo button, Ctrl+Shift+Z and Ctrl+Y.
    for (size_t at = 1; at < states.size(); ++at) {
        if (at % 3 == 0)
            clickOnWindow(*engine, pointOn(redoButton));
        else if (at % 3 == 1)
            sendKey(*engine, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            sendKey(*engine, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(settledStage(window, states[at]), states[at]) << "redone to step " << at;
    }
    EXPECT_FALSE(redoButton->isEnabled());

    // A new edit after an undo drops the steps undone.
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settledStage(window, states[states.size() - 3]), states[states.size() - 3]);
    press(window, "Remove Last");
    engine->stepFrames(2);
    EXPECT_EQ(js(window, "scene.history.count").toInt(), int(states.size()) - 2);
    EXPECT_FALSE(js(window, "scene.history.canRedo").toBool());
    EXPECT_FALSE(log.contains("ERROR")) << log.lines().join("\n").toStdString();
}

TEST(EmbervaleScene, anUndoAfterSaveAsTakesBackTheLaterEditsAndTheEarlierOnesAndLeavesTheSavedFile)
{
    QQuickItem* window = twoEffects();
    ASSERT_NE(window, nullptr);
    clearStorage(window);
    QQuickItem* speed = widget(window, "Gravity Mode", "speed");
    ASSERT_NE(speed, nullptr);
    QQuickItem* slider = speed->property("slider").value<QQuickItem*>();
    clickOnWindow(*engine, pointOn(slider, 0.5));
    engine->stepFrames(2);
    const double edited = particles(window).value(0)->speed();
    EXPECT_NE(edited, 85);

    DialogAnswers answers;
    answers.input("Kept");
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    QFile file(storageFolder(window) + "Kept.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    EXPECT_EQ(QJsonDocument::fromJson(saved).object()["Kept"].toObject()["speed"].toDouble(), edited);
    EXPECT_EQ(steps(window), 1) << "a save is no step";

    // A later edit, with the menu out so that its widget is hidden when it is undone.
    QQuickItem* colour = widget(window, "Color", "startColor");
    const QString before = stage(window);
    clickOnWindow(*engine, pointOn(part(colour, "colorPickerRed"), 0.1));
    js(window, "scene.entityMenu.slideOut()");
    engine->stepFramesWithin(5, [&] { return !js(window, "scene.itemEditor.visible").toBool(); });
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settledStage(window, before), before);

    // Before the save: the saved type's effects go back to the speed of the file they came from.
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    engine->stepFrames(2);
    for (ParticleItem* p : particles(window))
        EXPECT_EQ(p->speed(), 85);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();

    // Shown again, the widget shows what the undo left, and writes nothing of its own back.
    speed = widget(window, "Gravity Mode", "speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->property("slider").value<QQuickItem*>()->property("value").toDouble(), 85);
    for (ParticleItem* p : particles(window))
        EXPECT_EQ(p->speed(), 85);

    // An effect of the saved type taken away comes back from the saved file.
    press(window, "Remove First");
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(engine->stepFramesWithin(10, [&] { return particles(window).size() == 2; }));
    EXPECT_EQ(js(window, "scene.effectEntities().map(function(e) { return e.particleType + ' ' + "
                         "e.dataStorageLocation })")
                  .toStringList(),
              (QStringList{"Kept.json true", "Kept.json true"}));

    // A file of the same name opened over the type (the replace question answered yes) is one step: its
    // values and the effect it adds go back together, and come again, while the file stays as opened.
    QTemporaryDir elsewhere;
    QJsonObject root = QJsonDocument::fromJson(saved).object();
    QJsonObject values = root["Kept"].toObject();
    values["speed"] = 140;
    root["Kept"] = values;
    QFile opened(elsewhere.filePath("Kept.json"));
    ASSERT_TRUE(opened.open(QIODevice::WriteOnly));
    opened.write(QJsonDocument(root).toJson());
    opened.close();
    const int stepsBefore = steps(window);
    answers.box(true);
    js(window,
       "scene.opener.open('" + QUrl::fromLocalFile(opened.fileName()).toString() + "', Qt.point(200, 200))");
    EXPECT_TRUE(answers.allAnswered()) << answers.seen().join("\n").toStdString();
    ASSERT_TRUE(engine->stepFramesWithin(10, [&] { return particles(window).size() == 3; }));
    for (ParticleItem* p : particles(window))
        EXPECT_EQ(p->speed(), 140);
    EXPECT_EQ(steps(window), stepsBefore + 1);
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(engine->stepFramesWithin(10, [&] { return particles(window).size() == 2; }));
    for (ParticleItem* p : particles(window))
        EXPECT_EQ(p->speed(), 85) << "the values before the file was opened";
    sendKey(*engine, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(engine->stepFramesWithin(10, [&] { return particles(window).size() == 3; }));
    for (ParticleItem* p : particles(window))
        EXPECT_EQ(p->speed(), 140);
    clearStorage(window);
}

TEST(EmbervaleScene, aSavedEffectsTextureChooserOffersTheBuiltInTexturesAfterARestart)
{
    QQuickItem* window = twoEffects();
    ASSERT_NE(window, nullptr);
    clearStorage(window);
    DialogAnswers answers;
    answers.input("Chosen");
    press(window, "Save as");
    ASSERT_TRUE(answers.allAnswered());
    ASSERT_TRUE(QFile::exists(storageFolder(window) + "particleFire.png"));

    // Started again, the saved effect's texture lies in the user's folder, beside the saved file.
    window = twoEffects();
    ASSERT_NE(window, nullptr);
    js(window, "scene.createEffect('Chosen.json', true, 100, 100); scene.editType('Chosen')");
    QQuickItem* texture = widget(window, "Appearance", "textureFileName");
    ASSERT_NE(texture, nullptr);
    QQuickItem* viewer = part(texture, "textureItem");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->property("fileUrl").toUrl().toLocalFile().startsWith(storageFolder(window)));
    QStringList names;
    for (const QVariant& source : viewer->property("imageSources").toList())
        names << source.toUrl().fileName();
    EXPECT_EQ(names.size(), 50) << names.join(", ").toStdString();
    EXPECT_EQ(names.removeDuplicates(), 0);
    for (const char* builtIn : {"star.png", "particleFire.png", "particleSmoke_32.png", "heart.png"})
        EXPECT_TRUE(names.contains(builtIn)) << builtIn;
    clearStorage(window);
}

// Lines of the log that tell of a failure and name the text.
int failureLines(const MessageLog& log, const QString& text)
{
    int count = 0;
    for (const QString& line : log.lines())
        count += line.contains(text) && (line.contains("ERROR") || line.contains("WARNING"));
    return count;
}

TEST(EmbervaleScene, aBrokenOrVanishedFileOpenedIsToldOnceWithWhatIsWrongAndChangesNothing)
{
    QQuickItem* window = twoEffects();
    ASSERT_NE(window, nullptr);
    clearStorage(window);
    const QString before = stage(window);
    QTemporaryDir elsewhere;
    const QByteArray good = "{\"FireParticle\": {\"textureFileName\": \"particleFire.png\", \"speed\": 140}}";
    // Name, content (null: a folder of that name; "missing": no file at all).
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"Empty", ""},
        {"Truncated", good.left(50)},
        {"Latin", "\xff\xfe{\"a\": \"\xe9t\xe9\"}"},
        {"WrongType", "{\"WrongType\": {\"textureFileName\": \"particleFire.png\", \"speed\": \"fast\"}}"},
        {"NoTexture", "{\"NoTexture\": {\"textureFileName\": \"nowhere.png\"}}"},
        {"FolderTexture", "{\"FolderTexture\": {\"textureFileName\": \"particleFire.png/\"}}"},
        {"List", "[1, 2]"},
        {"HalfList", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key>"},
        {"Folder", QByteArray()},
        {"Missing", "missing"}};
    DialogAnswers answers;
    for (const auto& [name, content] : cases) {
        const QString path = elsewhere.filePath(name + ".json");
        if (content.isNull()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (content != "missing") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        MessageLog log;
        answers.box(true);
        js(window, "scene.opener.open('" + QUrl::fromLocalFile(path).toString() + "', Qt.point(200, 200))");
        EXPECT_TRUE(answers.allAnswered()) << name.toStdString();
        EXPECT_TRUE(answers.seen().value(answers.seen().size() - 1).startsWith("The effect was not opened"))
            << name.toStdString() << ": " << answers.seen().join("\n").toStdString();
        EXPECT_EQ(failureLines(log, name + ".json"), 1) << log.lines().join("\n").toStdString();
    }

    // Opened over the type on the stage, the file goes while the replace question shows: the user is told
    // that it can't be read, once, and the type keeps its values.
    const QString vanishing = elsewhere.filePath("FireParticle.json");
    {
        QFile file(vanishing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    }
    MessageLog log;
    answers.box(true, [&] { QFile::remove(vanishing); });
    answers.box(true);
    js(window, "scene.opener.open('" + QUrl::fromLocalFile(vanishing).toString() + "', Qt.point(200, 200))");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.seen().value(answers.seen().size() - 1),
              "The effect was not opened | It can't be read.")
        << answers.seen().join("\n").toStdString();
    EXPECT_EQ(failureLines(log, "FireParticle.json"), 1) << log.lines().join("\n").toStdString();

    EXPECT_EQ(settledStage(window, before), before);
    EXPECT_EQ(steps(window), 0);
    EXPECT_TRUE(QDir(storageFolder(window)).entryList(QDir::Files).isEmpty());

    // A good file whose saved effect can't be written (a folder stands in its place): told once too.
    ASSERT_TRUE(QDir().mkpath(storageFolder(window) + "Blocked.json"));
    const QString blocked = elsewhere.filePath("Blocked.json");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"Blocked\": {\"textureFileName\": \"particleFire.png\", \"speed\": 140}}");
    }
    MessageLog writing;
    answers.box(true);
    answers.box(true);
    js(window, "scene.opener.open('" + QUrl::fromLocalFile(blocked).toString() + "', Qt.point(200, 200))");
    EXPECT_EQ(answers.seen().value(answers.seen().size() - 1),
              "The effect was not opened | Its file could not be written.")
        << answers.seen().join("\n").toStdString();
    EXPECT_EQ(failureLines(writing, "Blocked.json"), 1) << writing.lines().join("\n").toStdString();
    EXPECT_EQ(settledStage(window, before), before);
    clearStorage(window);
}
