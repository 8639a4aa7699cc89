// Embervale itself on the engine started in the test process: what its properties menu offers.

#include <gtest/gtest.h>

#include "InProcessEmbervale.h"
#include "MessageLog.h"
#include "QtPrinters.h"

#include <QFile>

namespace {

InProcessEngine* engine = nullptr;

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

// The program started afresh, at its own size.
QQuickItem* freshStart()
{
    engine->view().resize(1, 1);
    return loadEmbervale(*engine);
}

} // namespace

TEST(EmbervaleScene, aSavedEffectsTextureChooserOffersTheBuiltInTexturesAfterARestart)
{
    QQuickItem* window = freshStart();
    ASSERT_NE(window, nullptr);
    clearStorage(window);
    DialogAnswers answers;
    answers.input("Chosen");
    press(window, "Save as");
    ASSERT_TRUE(answers.allAnswered());
    ASSERT_TRUE(QFile::exists(storageFolder(window) + "particleFire.png"));

    // Started again, the saved effect's texture lies in the user's folder, beside the saved file.
    window = freshStart();
    ASSERT_NE(window, nullptr);
    js(window, "scene.createEffect('Chosen.json', true, 100, 100); scene.itemEditor.currentEditableType = 'Chosen'");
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

int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}
