// The main menu's actions in Embervale itself, on the engine started in the test process: its buttons
// pressed, its dialogs answered, and the editor, the effects and the files looked at afterwards.

#include <gtest/gtest.h>

#include "InProcessEmbervale.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "items/particleitem.h"
#include "particle_nodes/ZTParticleSystem.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

namespace {

InProcessEngine* engine = nullptr;

// Takes the mailto: URLs the program hands to the desktop while it lives.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "take"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    const QList<QUrl>& mails() const { return m_mails; }

public slots:
    void take(const QUrl& url) { m_mails << url; }

private:
    QList<QUrl> m_mails;
};

// A plain file where the folder should be: nothing can be written into it, whoever runs the test.
void blockStorage(QQuickItem* window)
{
    QString folder = storageFolder(window);
    while (folder.endsWith('/'))
        folder.chop(1);
    QDir(folder).removeRecursively();
    writeTestFile(folder, "in the way");
}

QStringList types(QQuickItem* window)
{
    return js(window, "scene.itemEditor.getAllEditableTypes()").toStringList();
}

// particleType, whether it loads from the user's folder, and its editable type, of every effect.
QStringList effects(QQuickItem* window)
{
    return js(window, "scene.effectEntities().map(function(e) { return e.particleType + ' ' + "
                      "e.dataStorageLocation + ' ' + e.editableComponent.editableType })")
        .toStringList();
}

QList<double> speeds(QQuickItem* window)
{
    QList<double> all;
    for (ParticleItem* p : particles(window))
        all << p->speed();
    return all;
}

// Slides the properties menu in and waits until its editor shows the type's widgets on the page.
QObject* speedSlider(QQuickItem* window, const QString& type)
{
    js(window, "scene.entityMenu.slideIn(); scene.itemEditor.searchAndDisplayHeaderGroup('Gravity Mode')");
    const QString widget = "scene.itemEditor.__delegates['" + type + "']['" + type + "']['speed']";
    const bool shown = engine->stepFramesUntil([&] {
        return js(window, "scene.itemEditor.visible && scene.itemEditor.state === '' && "
                          "!!scene.itemEditor.__delegates['" +
                              type + "'] && !!" + widget +
                              " && scene.itemEditor.currentGroup === 'Gravity Mode'")
            .toBool();
    });
    return shown ? js(window, widget + ".slider").value<QObject*>() : nullptr;
}

QJsonObject savedEffect(QQuickItem* window, const QString& name)
{
    QFile file(storageFolder(window) + name + ".json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Embervale loaded afresh for each test, with the user's folder emptied before and after it.
class MainMenuContent : public ::testing::Test
{
protected:
    // A dialog that the test gives no answer to fails it instead of holding it up.
    DialogAnswers unanswered;

    void SetUp() override
    {
        window = loadEmbervale(*engine);
        ASSERT_NE(window, nullptr);
        clearStorage(window);
    }
    void TearDown() override
    {
        if (window)
            clearStorage(window);
    }

    QQuickItem* window = nullptr;
};

} // namespace

TEST_F(MainMenuContent, aSaveAsThatCannotBeWrittenChangesNothingSaysSoAndTheEffectsStayEditable)
{
    press(window, "Add FireParticle");
    blockStorage(window);

    DialogAnswers answers;
    answers.input("Blue");
    answers.box(true);
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.seen().value(1), "The effect was not saved | The file could not be written.");
    EXPECT_EQ(types(window), QStringList{"FireParticle"});
    EXPECT_EQ(js(window, "scene.itemEditor.currentEditableType").toString(), "FireParticle");
    EXPECT_EQ(effects(window),
              (QStringList{"FireParticle.json false FireParticle", "FireParticle.json false FireParticle"}));
    clearStorage(window);

    QObject* slider = speedSlider(window, "FireParticle");
    ASSERT_NE(slider, nullptr);
    slider->setProperty("value", 300);
    EXPECT_EQ(speeds(window), (QList<double>{300, 300}));
}

TEST_F(MainMenuContent, saveAsOntoATypeOnTheStageAsksAndAfterwardsEveryEffectOfTheSavedTypeFollowsItsWidgets)
{
    js(window, "scene.createEffect('Fire.json', false, 100, 100)");
    ASSERT_TRUE(engine->stepFramesUntil([&] { return types(window).size() == 2; }));

    // Declined: both types stay as they were, and nothing is written.
    DialogAnswers answers;
    answers.input("Fire");
    answers.box(false);
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.seen().value(1).startsWith("Replace the effect \"Fire\"?"))
        << answers.seen().join("\n").toStdString();
    EXPECT_EQ(types(window), (QStringList{"FireParticle", "Fire"}));
    EXPECT_EQ(effects(window), (QStringList{"FireParticle.json false FireParticle", "Fire.json false Fire"}));
    EXPECT_TRUE(savedEffect(window, "Fire").isEmpty());

    MessageLog log;
    answers.input("Fire");
    answers.box(true);
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(savedEffect(window, "Fire")["Fire"].toObject()["speed"].toDouble(), 85);
    EXPECT_EQ(types(window), QStringList{"Fire"});
    // The editor's title names the saved type.
    EXPECT_EQ(js(window, "scene.itemEditor.currentMetaData.displayname").toString(), "Fire");
    EXPECT_EQ(effects(window), (QStringList{"Fire.json true Fire", "Fire.json true Fire"}));
    // The effect that was Fire takes the saved values.
    EXPECT_EQ(speeds(window), (QList<double>{85, 85}));

    QObject* slider = speedSlider(window, "Fire");
    ASSERT_NE(slider, nullptr);
    slider->setProperty("value", 300);
    EXPECT_EQ(speeds(window), (QList<double>{300, 300}));
    for (ParticleItem* p : particles(window)) {
        ASSERT_NE(emitterOf(p), nullptr);
        EXPECT_EQ(emitterOf(p)->getSpeed(), 300.0f);
    }
    EXPECT_FALSE(log.contains("ERROR")) << log.lines().join("\n").toStdString();
}

// Saving or opening an effect under the name of a built-in one that is not on the stage asks first: the
// saved effect would stand beside the built-in one of its name. Declined, nothing is written.
TEST_F(MainMenuContent, savingOrOpeningUnderABuiltInNameAsksFirst)
{
    QTemporaryDir elsewhere;
    writeTestFile(elsewhere.filePath("Galaxy.json"),
                  R"({ "Galaxy" : { "textureFileName" : "particleFire.png" } })");
    const QString open = "scene.opener.open('" +
                         QUrl::fromLocalFile(elsewhere.filePath("Galaxy.json")).toString() +
                         "', Qt.point(200, 200))";
    // typed: the name given to "Save as"; its file's extension names no other effect.
    const struct
    {
        QString name;
        QString typed;
        std::function<void()> start;
    } ways[] = {{"Comet", "Comet", [&] { press(window, "Save as"); }},
                {"Fire", "Fire.JSON", [&] { press(window, "Save as"); }},
                {"Galaxy", "", [&] { js(window, open); }}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name.toStdString());
        for (const bool accept : {false, true}) {
            DialogAnswers answers;
            if (!way.typed.isEmpty())
                answers.input(way.typed);
            answers.box(accept);
            way.start();
            EXPECT_TRUE(answers.allAnswered());
            EXPECT_TRUE(answers.seen().contains(
                "Save under the built-in name \"" + way.name + "\"? | The saved " + way.name +
                " is listed under Custom Particles; the built-in one stays as it is."))
                << answers.seen().join("\n").toStdString();
            EXPECT_EQ(savedEffect(window, way.name).isEmpty(), !accept);
        }
    }
}

// Closing the window asks only while an effect type's values differ from what its file holds: an undo
// back to the saved values has nothing left to lose, an undo past a save has.
TEST_F(MainMenuContent, closingAsksOnlyWhileValuesDifferFromTheirFile)
{
    QObject* slider = speedSlider(window, "FireParticle");
    ASSERT_NE(slider, nullptr);
    // What closing the window now does: asks (the question then cancelled) or closes.
    const auto closeAsks = [&] {
        DialogAnswers answers;
        answers.box(false);
        const bool accepted =
            js(window, "(function() { var c = { 'accepted': true }; window.closing(c); return c.accepted })()")
                .toBool();
        EXPECT_EQ(accepted, !answers.allAnswered());
        return !accepted;
    };
    const auto undo = [&] { js(window, "scene.undo()"); };
    const auto redo = [&] { js(window, "scene.redo()"); };
    const auto edit = [&](int speed) { slider->setProperty("value", speed); };
    const auto saveAs = [&] {
        DialogAnswers answers;
        answers.input("Kept");
        press(window, "Save as");
        EXPECT_TRUE(answers.allAnswered());
        slider = speedSlider(window, "Kept");
        ASSERT_NE(slider, nullptr);
    };
    const struct
    {
        const char* what;
        std::function<void()> action;
        bool asks;
    } steps[] = {
        {"an edit", [&] { edit(300); }, true},
        {"undone", undo, false},
        {"redone", redo, true},
        {"saved", saveAs, false},
        {"edited again", [&] { edit(400); }, true},
        {"undone to the save", undo, false},
        {"undone past the save", undo, true},
        {"redone to the save", redo, false},
        // The type goes with its effects; brought back, its values are still not the file's.
        {"edited, its effects removed and brought back",
         [&] {
             edit(500);
             press(window, "Remove All");
             ASSERT_TRUE(engine->stepFramesUntil([&] { return types(window).isEmpty(); }));
             undo();
             ASSERT_TRUE(engine->stepFramesUntil([&] {
                 return types(window) == QStringList{"Kept"} &&
                        js(window, "scene.itemEditor.state === ''").toBool();
             }));
         },
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(closeAsks(), step.asks);
    }
}

TEST_F(MainMenuContent, saveAsSwitchesEveryEffectToTheSavedFileInOneLoad)
{
    press(window, "Add FireParticle");
    std::vector<std::unique_ptr<QSignalSpy>> loads;
    for (ParticleItem* p : particles(window))
        loads.push_back(std::make_unique<QSignalSpy>(p, &ParticleItem::fileNameChanged));
    ASSERT_EQ(loads.size(), 2u);

    MessageLog log;
    DialogAnswers answers;
    answers.input("Blue");
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.seen().size(), 1) << answers.seen().join("\n").toStdString();
    EXPECT_EQ(effects(window), (QStringList{"Blue.json true Blue", "Blue.json true Blue"}));
    EXPECT_EQ(js(window, "scene.itemEditor.currentMetaData.displayname").toString(), "Blue");
    for (const auto& spy : loads)
        EXPECT_EQ(spy->count(), 1);
    for (ParticleItem* p : particles(window)) {
        EXPECT_EQ(p->fileName(), QUrl::fromLocalFile(storageFolder(window) + "Blue.json"));
        EXPECT_NE(emitterOf(p), nullptr);
    }
    EXPECT_FALSE(log.contains("WARNING")) << log.lines().join("\n").toStdString();
}

TEST_F(MainMenuContent, thePropertyListOfEveryEffectOfTheTypeIsSavedOrSentAndAFailureIsReported)
{
    const QString plist = storageFolder(window) + "FireParticle.plist";

    press(window, "Save to .plist");
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    file.close();
    EXPECT_TRUE(exported.contains("<key>maxParticles</key>\n<real>42</real>")) << exported.toStdString();

    MailCatcher catcher;
    DialogAnswers answers;
    answers.input("someone@example.com");
    answers.input("someone@example.com");
    press(window, "Send Particle .plist");
    press(window, "Send Particle .json");
    ASSERT_EQ(catcher.mails().size(), 2);
    const QUrlQuery mailedPList(catcher.mails()[0]);
    EXPECT_EQ(mailedPList.queryItemValue("subject", QUrl::FullyDecoded), "FireParticle.plist");
    EXPECT_EQ(mailedPList.queryItemValue("body", QUrl::FullyDecoded), QString::fromUtf8(exported));
    const QUrlQuery mailedJson(catcher.mails()[1]);
    EXPECT_EQ(mailedJson.queryItemValue("subject", QUrl::FullyDecoded), "FireParticle.json");
    EXPECT_EQ(QJsonDocument::fromJson(mailedJson.queryItemValue("body", QUrl::FullyDecoded).toUtf8())
                  .object()["FireParticle"]
                  .toObject()["maxParticles"]
                  .toDouble(),
              42);

    // Failures are told, and nothing is sent.
    blockStorage(window);
    answers.box(true);
    press(window, "Save to .plist");
    answers.input("someone@example.com");
    answers.box(true);
    press(window, "Send Particle .plist");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(
        answers.seen().mid(2),
        (QStringList{"The property list was not saved | The file could not be written.",
                     "Send to | Enter Email", "The property list was not sent | Exporting it failed."}));
    EXPECT_EQ(catcher.mails().size(), 2);
}

TEST_F(MainMenuContent, respawnRestartsEveryEffectAndRemoveLastRemovesTheNewest)
{
    press(window, "Add FireParticle");
    press(window, "Add FireParticle");
    const QList<ParticleItem*> all = particles(window);
    ASSERT_EQ(all.size(), 3);
    ASSERT_TRUE(engine->stepFramesUntil([&] {
        for (ParticleItem* p : all)
            if (!emitterOf(p) || emitterOf(p)->getParticleCount() == 0)
                return false;
        return true;
    }));

    // Respawned, each effect starts again from no particles with an emitter of its own.
    press(window, "Respawn Particles");
    for (ParticleItem* p : all) {
        ASSERT_NE(emitterOf(p), nullptr);
        EXPECT_EQ(emitterOf(p)->getParticleCount(), 0u);
        EXPECT_TRUE(p->running());
    }

    const QVariantList ids =
        js(window, "scene.effectEntities().map(function(e) { return e.entityId })").toList();
    press(window, "Remove Last");
    EXPECT_TRUE(engine->stepFramesUntil([&] {
        return js(window, "scene.effectEntities().map(function(e) { return e.entityId })").toList() ==
               ids.mid(0, 2);
    })) << js(window, "scene.effectEntities().length").toInt();
    press(window, "Remove Last");
    press(window, "Remove Last");
    press(window, "Remove Last");
    EXPECT_TRUE(
        engine->stepFramesUntil([&] { return js(window, "scene.effectEntities().length").toInt() == 0; }));
}

TEST_F(MainMenuContent, afterPickingAnEffectAddMakesEffectsFromThePickedEffectsFile)
{
    // Saved, the start effect loads from the user's folder, and so do the effects added after it.
    DialogAnswers answers;
    answers.input("Blue");
    press(window, "Save as");
    EXPECT_TRUE(answers.allAnswered());
    // The start effect stands where chance put it: away from where the new one is picked.
    js(window, "scene.effectEntities().forEach(function(e) { e.x = 700; e.y = 500 })");
    js(window, "scene.createEffect('Fire.json', false, 200, 200)");
    ASSERT_TRUE(engine->stepFramesUntil([&] { return types(window).size() == 2; }));

    ASSERT_TRUE(engine->stepFramesUntil([&] {
        clickStage(*engine, window, 200, 200);
        return js(window, "scene.itemEditor.currentEditableType").toString() == "Fire";
    }));
    press(window, "Remove All");
    ASSERT_TRUE(engine->stepFramesUntil([&] { return types(window).isEmpty(); }));
    MessageLog log;
    press(window, "Add Fire");
    ASSERT_TRUE(engine->stepFramesUntil([&] { return types(window) == QStringList{"Fire"}; }));
    EXPECT_EQ(effects(window), QStringList{"Fire.json false Fire"});
    ParticleItem* fire = particles(window).value(0);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->maxParticles(), 118);
    EXPECT_TRUE(engine->stepFramesUntil([&] { return emitterOf(fire) != nullptr; }));
    EXPECT_FALSE(log.contains("WARNING")) << log.lines().join("\n").toStdString();
}

int main(int argc, char** argv)
{
    // A user's folder of this run's own: an effect an earlier run saved there would make "Save as" ask
    // about replacing it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    return runTestsOnInProcessEngine(argc, argv, engine);
}

#include "MainMenuContentTest.moc"
