// What a watched item tells its managers, read from what Qt Quick marks changed in its window (and, for
// ends and new parents, heard from its change listener): the batch on its own, items made in QML, managers
// of the test's own making that write down what they are told. No GL.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "abstractztnodemanager.h"
#include "itemtreemirror.h"
#include "modificationbatch.h"
#include "nodemanagerlist.h"
#include "scenegraphwrapper.h"

#include <QColor>
#include <QProperty>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace {

// Writes down each reaction into a log shared with the other managers, as "<manager> <what> <objectName>",
// with the position, size or turn the item has then.
class RecordingManager : public AbstractZTNodeManager
{
public:
    // Holds the batch and the shared log by reference, so both must outlive the manager; the
    // fixture declares them before m_first and m_second, which makes them built first and
    // destroyed last.
    RecordingManager(SceneGraphWrapper& wrapper, QObject* owner, ModificationBatch& batch, QStringList& log,
                     const char* name)
        : AbstractZTNodeManager(wrapper, owner), m_batch(batch), m_log(log), m_name(name)
    {
    }

    // Returns false and null, so this manager makes no nodes of its own; it only hears the
    // reactions the tests route to it through watch.
    bool canCreateNodeFromItem(QObject*) override { return false; }
    zanth2d::ZTNode* createNodeFromItem(QObject*, zanth2d::ZTNode*) override { return nullptr; }

    // Reads the position when the batch calls, not when the item moved, so setX(1) then setX(5)
    // before one apply logs the single line "moved mover 5,0".
    void itemPositionChanged(QQuickItem* item) override
    {
        write(QStringLiteral("moved %1 %2,%3").arg(item->objectName()).arg(item->x()).arg(item->y()));
    }
    // Width and height go into one line, so setWidth(4) followed by setSize(6,7) shows up as the
    // single report "resized inBox 6x7".
    void itemSizeChanged(QQuickItem* item) override
    {
        write(QStringLiteral("resized %1 %2x%3")
                  .arg(item->objectName())
                  .arg(item->width())
                  .arg(item->height()));
    }
    void itemRotationChanged(QQuickItem* item) override
    {
        write(QStringLiteral("turned %1 %2").arg(item->objectName()).arg(item->rotation()));
    }
    // isVisible is the item's effective visibility, so hiding an ancestor flips it too; the bool
    // prints as 0 or 1.
    void itemVisibleChanged(QQuickItem* item) override
    {
        write(QStringLiteral("visible %1 %2").arg(item->objectName()).arg(item->isVisible()));
    }
    void itemZChanged(QQuickItem* item) override
    {
        write(QStringLiteral("z %1 %2").arg(item->objectName()).arg(item->z()));
    }
    void itemScaleChanged(QQuickItem* item) override
    {
        write(QStringLiteral("scaled %1 %2").arg(item->objectName()).arg(item->scale()));
    }
    // The tests expect effectiveOpacity to multiply along the ancestors: three nested opacities of
    // 0.5 log 0.125.
    void itemOpacityChanged(QQuickItem* item) override
    {
        write(QStringLiteral("faded %1 %2").arg(item->objectName()).arg(effectiveOpacity(item)));
    }
    // Prints the color property through QColor::name, so a colour set as #102030 logs as
    // "#102030".
    void itemContentChanged(QQuickItem* item) override
    {
        write(QStringLiteral("content %1 %2")
                  .arg(item->objectName(), item->property("color").value<QColor>().name()));
    }
    // Names the new parent, or "none" when there is none, as during a delete, which logs "parent
    // doomed none" just before the end.
    void itemParentChanged(QQuickItem* item) override
    {
        write(QStringLiteral("parent %1 %2")
                  .arg(item->objectName(), item->parentItem() ? item->parentItem()->objectName() : "none"));
    }
    // As the wrapper does for the bridge's managers: the batch forgets the item.
    void itemDestroyed(QObject* item) override
    {
        // The item comes as a plain QObject here, so only objectName is read from it.
        write(QStringLiteral("ended %1").arg(item->objectName()));
        // Forgetting here is why pending() for a deleted item comes back null afterwards.
        m_batch.forget(item);
    }

private:
    // Prefixing the manager's name lets one shared log show which manager heard what, and in what
    // order across both.
    void write(const QString& line) { m_log << (m_name + QLatin1Char(' ') + line); }

    ModificationBatch& m_batch;
    // Shared by both managers and drained by both() and bothSorted().
    QStringList& m_log;
    QString m_name;
};

// The six kinds most tests watch; kTheRest holds the other four, which only the z, scale and fade
// test asks for.
constexpr int kEverything = ModificationBatch::Position | ModificationBatch::Size |
                            ModificationBatch::Rotation | ModificationBatch::Visibility |
                            ModificationBatch::Parent | ModificationBatch::End;
constexpr int kTheRest =
    ModificationBatch::Z | ModificationBatch::Scale | ModificationBatch::Opacity | ModificationBatch::Content;

class BatchedItemTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, which matches what each needs: the view before the
    // wrapper and mirror that take it, the mirror before the batch, and the batch and log before
    // the managers.
    BatchedItemTest()
        : m_wrapper(m_view, nullptr), m_mirror(m_managers, m_view), m_batch(m_mirror),
          m_first(m_wrapper, &m_owner, m_batch, m_log, "first"),
          m_second(m_wrapper, &m_owner, m_batch, m_log, "second")
    {
        QQmlComponent component(m_view.engine());
        // follower copies source's x plus shift and twice its width, anchored sits at source's
        // right edge, inBox hangs in box, and deep is two levels below fader; ids resolve anywhere
        // in the file, so source may come last.
        component.setData(
            "import QtQuick 2.15\n"
            "Item { objectName: \"root\"; property real shift: 0\n"
            "  Item { objectName: \"mover\" }\n"
            "  Item { objectName: \"follower\"; x: source.x + shift; width: source.width * 2 }\n"
            "  Item { objectName: \"anchored\"; anchors.left: source.right }\n"
            "  Item { objectName: \"box\"; Item { objectName: \"inBox\" } }\n"
            "  Item { objectName: \"fader\"; Item { objectName: \"faded\"; Rectangle { objectName: \"deep\" "
            "} } }\n"
            "  Item { id: source; objectName: \"source\" } }\n",
            QUrl());
        // The created root has no QObject parent, so m_root owns and deletes it.
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        // A constructor cannot use fatal assertions, so a failed load is only reported, with the
        // component's error text.
        EXPECT_NE(m_root, nullptr) << component.errorString().toStdString();
        // In the window, whose list of changed items the batch reads.
        m_root->setParentItem(m_view.contentItem());
        // Cached for the tests that drive the bindings and anchors through it.
        m_source = item("source");
    }
    // Ends the items while the batch, the managers and the view still exist, so any end reports
    // reach live objects.
    ~BatchedItemTest() override { m_root.reset(); }

    // Searches all descendants by objectName and gives null if no item has that name.
    QQuickItem* item(const char* name) const { return m_root->findChild<QQuickItem*>(name); }
    // What the managers were told since the last call, in order.
    std::string both()
    {
        QStringList lines;
        // Swapping drains the log, so each check sees only what was told since the one before; an
        // empty log joins to "".
        lines.swap(m_log);
        return lines.join('|').toStdString();
    }
    // The same in alphabetical order, for reports whose order among items does not matter.
    std::string bothSorted()
    {
        QStringList lines;
        lines.swap(m_log);
        // Sorting compares whole lines, so lines of one manager order by their kind word and then
        // by item name.
        lines.sort();
        return lines.join('|').toStdString();
    }

    QQuickView m_view;
    SceneGraphWrapper m_wrapper;
    QObject m_owner;
    NodeManagerList m_managers;
    ItemTreeMirror m_mirror;
    ModificationBatch m_batch;
    QStringList m_log;
    RecordingManager m_first;
    RecordingManager m_second;
    std::unique_ptr<QQuickItem> m_root;
    QQuickItem* m_source = nullptr;
};

} // namespace

TEST_F(BatchedItemTest, movesReachTheManagerInThePassOnceWithTheLastPositionAndAMoveBackIsNone)
{
    QQuickItem* mover = item("mover");
    m_batch.watch(mover, &m_first, kEverything);
    mover->setX(1);
    mover->setX(5);
    EXPECT_EQ(both(), "") << "a move waits for the pass";
    m_batch.apply();
    EXPECT_EQ(both(), "first moved mover 5,0");

    // Moving away and back to the last reported spot before the pass is expected to report
    // nothing, even with setPosition writing the same point again.
    mover->setX(9);
    mover->setX(5);
    mover->setPosition(QPointF(5, 0));
    m_batch.apply();
    EXPECT_EQ(both(), "");

    mover->setY(3);
    m_batch.apply();
    // A second pass with nothing new adds nothing, so exactly one line is logged.
    m_batch.apply();
    EXPECT_EQ(both(), "first moved mover 5,3");
}

TEST_F(BatchedItemTest, movesMadeByBindingsAnchorsAndPropertyBindingsAreSeenToo)
{
    QQuickItem* follower = item("follower");
    QQuickItem* anchored = item("anchored");
    m_batch.watch(follower, &m_first, kEverything);
    m_batch.watch(anchored, &m_first, kEverything);
    // source.x = 10 moves follower by its binding (10 + shift 0) and anchored by its anchor (10 +
    // width 0).
    m_source->setX(10);
    m_batch.apply();
    EXPECT_EQ(bothSorted(), "first moved anchored 10,0|first moved follower 10,0");

    m_root->setProperty("shift", 4.0);
    // With shift 4 and width 3, follower goes to 10 + 4 = 14 and widens to 2 * 3 = 6, and anchored
    // goes to 10 + 3 = 13.
    m_source->setWidth(3);
    EXPECT_EQ(both(), "") << "read in the pass";
    m_batch.apply();
    EXPECT_EQ(bothSorted(), "first moved anchored 13,0|first moved follower 14,0|first resized follower 6x0");

    QProperty<qreal> source(20);
    // A binding set from C++ on y, outside QML, must be seen as well: source = 25 gives follower
    // 14,25.
    follower->bindableY().setBinding([&source] { return source.value(); });
    source = 25;
    m_batch.apply();
    EXPECT_EQ(both(), "first moved follower 14,25");
}

TEST_F(BatchedItemTest, resizesTurnsAndVisibilityReachTheManagerInThePassAndNewParentsAtOnce)
{
    QQuickItem* inBox = item("inBox");
    m_batch.watch(inBox, &m_first, kEverything);
    inBox->setWidth(4);
    inBox->setSize(QSizeF(6, 7));
    EXPECT_EQ(both(), "");
    m_batch.apply();
    EXPECT_EQ(both(), "first resized inBox 6x7") << "one report for both sides and both changes";
    inBox->setRotation(30);
    m_batch.apply();
    EXPECT_EQ(both(), "first turned inBox 30");
    // Hidden by its parent, as its visible() tells.
    item("box")->setVisible(false);
    m_batch.apply();
    EXPECT_EQ(both(), "first visible inBox 0");
    item("box")->setVisible(true);
    m_batch.apply();
    EXPECT_EQ(both(), "first visible inBox 1");
    // A new parent is told at once, not in the pass.
    inBox->setParentItem(m_root.get());
    EXPECT_EQ(both(), "first parent inBox root");
    // x and y are relative to the parent and stay 0,0 here, since box also sits at 0,0, so the
    // reparent brings no move.
    m_batch.apply();
    EXPECT_EQ(both(), "") << "none of them is a move";
    m_batch.apply();
    EXPECT_EQ(both(), "") << "what did not change is not told again";
}

TEST_F(BatchedItemTest, zScalesFadesTransformsAndWhatItemsShowAreReadOncePerPass)
{
    QQuickItem* inBox = item("inBox");
    QQuickItem* deep = item("deep");
    m_batch.watch(inBox, &m_first, kEverything | kTheRest);
    m_batch.watch(deep, &m_first, ModificationBatch::Opacity | ModificationBatch::Content);
    // What setting the scene up marked (all of it came into the window) is read first.
    m_batch.apply();
    both();
    inBox->setZ(2);
    inBox->setZ(3);
    inBox->setScale(2);
    // Rotation is already 0, so nothing is told for it; the expected log puts scale before z,
    // though z was set first.
    inBox->setRotation(0);
    m_batch.apply();
    EXPECT_EQ(both(), "first scaled inBox 2|first z inBox 3") << "an unchanged turn is none";

    // Each of two fading ancestors and the item itself: one report.
    item("fader")->setOpacity(0.5);
    item("faded")->setOpacity(0.5);
    deep->setOpacity(0.5);
    deep->setProperty("color", QColor("#102030"));
    m_batch.apply();
    EXPECT_EQ(both(), "first faded deep 0.125|first content deep #102030");

    // A Scale in the item's transform list scales and may turn it: both are told.
    QQmlComponent component(m_view.engine());
    component.setData("import QtQuick 2.15\nScale { xScale: 1 }", QUrl());
    // The Scale is created without a parent, then given inBox as its QObject parent so it goes
    // with the item.
    auto* scale = qobject_cast<QQuickTransform*>(component.create());
    ASSERT_NE(scale, nullptr);
    scale->setParent(inBox);
    scale->appendToItem(inBox);
    // The pass after appending drains what appending marked, and both() discards it.
    m_batch.apply();
    both();
    scale->setProperty("xScale", 3.0);
    m_batch.apply();
    // The reports read the item's own rotation and scale properties, which the transform leaves at
    // 0 and 2.
    EXPECT_EQ(both(), "first turned inBox 0|first scaled inBox 2");

    // A new parent brings new ancestors, whose opacity the item takes.
    deep->setParentItem(m_root.get());
    m_batch.apply();
    EXPECT_EQ(both(), "first faded deep 0.5");
}

TEST_F(BatchedItemTest, eachManagerIsToldWhatItWatchesInTheOrderTheyStartedWatching)
{
    QQuickItem* mover = item("mover");
    // second starts watching first, so its report comes before first's even though the move was
    // made before the resize.
    m_batch.watch(mover, &m_second, ModificationBatch::Size | ModificationBatch::End);
    m_batch.watch(mover, &m_first, ModificationBatch::Position);
    mover->setX(2);
    mover->setWidth(3);
    m_batch.apply();
    EXPECT_EQ(both(), "second resized mover 3x0|first moved mover 2,0");

    // Watching again adds to what a manager is told.
    m_batch.watch(mover, &m_second, ModificationBatch::Position);
    mover->setX(4);
    m_batch.apply();
    EXPECT_EQ(both(), "second moved mover 4,0|first moved mover 4,0");
    // Neither manager watches rotation.
    mover->setRotation(10);
    EXPECT_EQ(both(), "");
}

TEST_F(BatchedItemTest, anItemEndedWhileItsMoveWaitsReportsItsEndAndNothingAfter)
{
    // Deleted by hand below, before root goes.
    auto* doomed = new QQuickItem(m_root.get());
    doomed->setObjectName("doomed");
    QQuickItem* mover = item("mover");
    m_batch.watch(doomed, &m_first, kEverything);
    m_batch.watch(mover, &m_first, kEverything);
    doomed->setX(3);
    mover->setX(8);
    delete doomed;
    // Both the parent change and the end are told during the delete, ahead of any pass.
    EXPECT_EQ(both(), "first parent doomed none|first ended doomed");
    m_batch.apply();
    // doomed's waiting move is dropped; mover's is still told.
    EXPECT_EQ(both(), "first moved mover 8,0");
    EXPECT_EQ(m_batch.pending(doomed), nullptr);
}

TEST_F(BatchedItemTest, aForgottenItemIsNoLongerLookedAtForMovesButStillReportsItsEnd)
{
    auto* item = new QQuickItem(m_root.get());
    item->setObjectName("item");
    m_batch.watch(item, &m_first, kEverything);
    item->setX(3);
    // The waiting move from setX(3) is dropped along with the item.
    m_batch.forget(item);
    m_batch.apply();
    item->setX(5);
    m_batch.apply();
    EXPECT_EQ(both(), "");
    // The forgotten item still reports its new parent and its end, as the test expects.
    item->setParentItem(nullptr);
    delete item;
    EXPECT_EQ(both(), "first parent item none|first ended item");
}

TEST_F(BatchedItemTest, theBatchGoingFirstLeavesItsItemsUntold)
{
    // A batch of its own, ended before the item changes; m_batch does not watch mover, so nothing
    // else could report.
    auto batch = std::make_unique<ModificationBatch>(m_mirror);
    QQuickItem* mover = item("mover");
    batch->watch(mover, &m_first, kEverything);
    batch.reset();
    mover->setWidth(12);
    mover->setRotation(45);
    EXPECT_EQ(both(), "");
}
