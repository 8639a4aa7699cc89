// Items come and go while the game runs: a seeded generator builds random trees of rectangles next to a
// Repeater, a Loader and a ListView, then destroys (at once and deferred), reparents (within the tree, out to
// an item outside any window and deep into it, back in), creates, hides, restacks and moves items, also from
// their own and their parents' handlers, in bursts with a frame after each. After every frame the nodes must
// match the items (parents, order, places, visibility), nothing outside the window may hang in the scene, and
// under the sanitizers nothing may touch a freed item. A failure prints the seed and the steps so far;
// ZANTH_ITEM_TREE_SEEDS=<count> runs that many seeds instead of the few kept for CI, and
// ZANTH_ITEM_TREE_SEED=<seed> starts there (alone, replays that seed).

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"
#include "ItemNodeMismatches.h"
#include "TestFiles.h"

#include "base_nodes/ZTNode.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace zanth2d;

namespace {

// A box's handlers do what its "act" asks the next time it moves, then forget it: move itself elsewhere,
// end itself, move or end a child, make children (one of them ended before it is ever shown), hide.
const char* const kBox = R"(import QtQuick 2.15
Rectangle { objectName: "box"; width: 12; height: 8; color: "#c04020"
    property bool made: false
    property int act: 0
    property Item target: null
    onXChanged: {
        const a = act;
        act = 0;
        if (a === 1 && target)
            parent = target;
        else if (a === 2)
            destroy();
        else if (a === 3 && children.length && target)
            children[0].parent = target;
        else if (a === 4 && children.length)
            children[children.length - 1].destroy();
        else if (a === 5) {
            const maker = Qt.createComponent("ChurnBox.qml");
            maker.createObject(this, {x: 3, y: 2, made: true});
            maker.createObject(this, {x: 5, made: true}).destroy();
        } else if (a === 6)
            visible = !visible;
    }
}
)";

const char* const kScene = R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 240; height: 180; displayFpsEnabled: false
    property int repeated: 2
    property bool loaded: true
    property int rows: 2
    Item { objectName: "world"; width: 240; height: 180
        Repeater { model: repeated; ChurnBox { x: 200; y: 10 + index * 10; act: 0 } }
        Loader { x: 150; y: 150; active: loaded; sourceComponent: ChurnBox { ChurnBox { x: 2 } } }
        ListView { x: 180; y: 100; width: 40; height: 40; model: rows
            delegate: ChurnBox { width: 40; height: 9 } } }
}
)";

// The boxes made by the test or by a box's handler below top, at any depth; not those of the Repeater, the
// Loader or the ListView, whose ends are theirs.
void collectBoxes(QQuickItem* top, std::vector<QQuickItem*>& found)
{
    const QList<QQuickItem*> children = top->childItems();
    for (QQuickItem* child : children) {
        if (!child->property("made").toBool())
            continue;
        found.push_back(child);
        collectBoxes(child, found);
    }
}

class TreeChurn
{
public:
    TreeChurn(unsigned seed, QQuickItem* root)
        : m_random(seed), m_root(root), m_world(root->findChild<QQuickItem*>("world")),
          m_maker(std::make_unique<QQmlComponent>(
              engine->view().engine(), QUrl::fromLocalFile(engine->folder() + "/qml/ChurnBox.qml")))
    {
        // Outside every window: what hangs below it is shown nowhere.
        m_outside.reset(make(nullptr));
    }
    ~TreeChurn() { m_outside.reset(); }

    QQuickItem* world() const { return m_world; }
    QQuickItem* outside() const { return m_outside.get(); }
    const std::string& log() const { return m_log; }

    void build()
    {
        for (int i = 0; i < 14; ++i)
            create();
    }

    void burst()
    {
        for (int i = 0, count = 1 + pick(5); i < count; ++i)
            step();
    }

private:
    int pick(int range) { return int(m_random() % unsigned(std::max(1, range))); }

    QQuickItem* make(QQuickItem* parent)
    {
        QObject* object = m_maker->create();
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item) {
            delete object;
            ADD_FAILURE() << qPrintable(m_maker->errorString());
            return nullptr;
        }
        item->setProperty("made", true);
        // Handlers may end what has a parent; the outside item is the test's.
        QQmlEngine::setObjectOwnership(item,
                                       parent ? QQmlEngine::JavaScriptOwnership : QQmlEngine::CppOwnership);
        if (parent) {
            item->setParent(parent);
            item->setParentItem(parent);
        }
        item->setPosition(QPointF(pick(200), pick(150)));
        return item;
    }

    std::vector<QQuickItem*> inTree() const
    {
        std::vector<QQuickItem*> found;
        collectBoxes(m_world, found);
        return found;
    }
    std::vector<QQuickItem*> outOfTree() const
    {
        std::vector<QQuickItem*> found{m_outside.get()};
        collectBoxes(m_outside.get(), found);
        return found;
    }
    QQuickItem* any(const std::vector<QQuickItem*>& items)
    {
        return items.empty() ? nullptr : items[size_t(pick(int(items.size())))];
    }
    // A new parent that is not the item itself nor below it, which Qt refuses.
    QQuickItem* parentFor(QQuickItem* item, const std::vector<QQuickItem*>& candidates)
    {
        for (int tries = 0; tries < 8; ++tries) {
            QQuickItem* parent = any(candidates);
            if (parent && parent != item && !item->isAncestorOf(parent))
                return parent;
        }
        return nullptr;
    }
    std::string name(const QQuickItem* item) const
    {
        return item == m_world           ? "world"
               : item == m_outside.get() ? "outside"
                                         : std::to_string(quintptr(item) % 100000);
    }
    void note(const std::string& what) { m_log += "  " + what + "\n"; }

    void create()
    {
        std::vector<QQuickItem*> tree = inTree();
        tree.push_back(m_world);
        QQuickItem* parent = any(tree);
        QQuickItem* item = make(parent);
        note("make " + name(item) + " under " + name(parent));
        // Made and ended before a frame shows it.
        if (pick(6) == 0) {
            note("end " + name(item) + " at once");
            delete item;
        }
    }

    void step()
    {
        const std::vector<QQuickItem*> tree = inTree();
        QQuickItem* item = any(tree);
        std::vector<QQuickItem*> parents = tree;
        parents.push_back(m_world);
        switch (pick(18)) {
        case 0:
        case 1:
            create();
            return;
        case 2:
            if (item) {
                note("end " + name(item) + " with its subtree");
                delete item;
            }
            return;
        case 3:
            if (item) {
                note("end " + name(item) + " later");
                item->deleteLater();
            }
            return;
        case 4:
            if (QQuickItem* parent = item ? parentFor(item, parents) : nullptr) {
                note("move " + name(item) + " under " + name(parent));
                item->setParentItem(parent);
            }
            return;
        case 5:
            if (QQuickItem* parent = item ? parentFor(item, outOfTree()) : nullptr) {
                note("move " + name(item) + " out under " + name(parent));
                item->setParentItem(parent);
            }
            return;
        case 6: {
            std::vector<QQuickItem*> out = outOfTree();
            out.erase(out.begin());
            QQuickItem* back = any(out);
            if (QQuickItem* parent = back ? parentFor(back, parents) : nullptr) {
                note("bring " + name(back) + " back under " + name(parent));
                back->setParentItem(parent);
            }
            return;
        }
        case 7:
            if (item) {
                note("end the outside item's first box");
                std::vector<QQuickItem*> out = outOfTree();
                if (out.size() > 1)
                    delete out[1];
            }
            return;
        case 8:
            if (item) {
                note("toggle " + name(item) + "'s visibility");
                item->setVisible(!item->isVisible());
            }
            return;
        case 9:
            if (item) {
                note("raise " + name(item));
                item->setZ(pick(3) - 1);
            }
            return;
        case 10: {
            static const char* const kCounts[] = {"repeated", "rows"};
            const char* which = kCounts[pick(2)];
            const int count = pick(4);
            note(std::string(which) + " " + std::to_string(count));
            m_root->setProperty(which, count);
            return;
        }
        case 11:
            note("toggle the loader");
            m_root->setProperty("loaded", !m_root->property("loaded").toBool());
            return;
        case 14:
            if (item) {
                // Moved and then turned or scaled before the frame: its node hangs from the corner the
                // turn moves, not from the position read with the move.
                item->setPosition(QPointF(pick(200), pick(150)));
                const bool turn = pick(2);
                const double by = turn ? pick(4) * 30 : 0.5 + pick(3) * 0.5;
                note("move " + name(item) + (turn ? " and turn it by " : " and scale it by ") +
                     std::to_string(by));
                turn ? item->setRotation(by) : item->setScale(by);
            }
            return;
        case 12:
        case 13:
            if (item) {
                // Its own handler, or its parent's, acts on the move.
                const int act = 1 + pick(6);
                QQuickItem* target = act == 1 || act == 3 ? any(pick(3) ? parents : outOfTree()) : nullptr;
                note("move " + name(item) + " acting " + std::to_string(act) +
                     (target ? " to " + name(target) : std::string()));
                item->setProperty("target", QVariant::fromValue(target));
                item->setProperty("act", act);
            }
            [[fallthrough]];
        default:
            if (item) {
                note("move " + name(item));
                item->setPosition(QPointF(pick(200), pick(150)));
            }
            return;
        }
    }

    std::mt19937 m_random;
    QQuickItem* m_root;
    QQuickItem* m_world;
    std::unique_ptr<QQmlComponent> m_maker;
    std::unique_ptr<QQuickItem> m_outside;
    std::string m_log;
};

::testing::AssertionResult nodesFollowItems(unsigned seed, int bursts)
{
    QQuickItem* root = engine->load(kScene);
    if (!root)
        return ::testing::AssertionFailure() << "the scene did not load";
    TreeChurn churn(seed, root);
    churn.build();
    for (int burst = 0; burst < bursts; ++burst) {
        churn.burst();
        engine->stepFrames(1);
        const QStringList found = itemNodeMismatches(engine->wrapper(), root);
        if (!found.isEmpty())
            return ::testing::AssertionFailure() << "seed " << seed << ", burst " << burst << ":\n"
                                                 << qPrintable(found.join('\n')) << "\nsteps:\n"
                                                 << churn.log();
        std::vector<QQuickItem*> outside{churn.outside()};
        collectBoxes(churn.outside(), outside);
        for (QQuickItem* item : outside) {
            ZTNode* node = engine->nodeOf(item);
            if (node && inDrawnScene(engine->wrapper(), node))
                return ::testing::AssertionFailure() << "seed " << seed << ", burst " << burst
                                                     << ": an item outside the window is drawn\nsteps:\n"
                                                     << churn.log();
        }
    }
    return ::testing::AssertionSuccess();
}

// CI runs seeds 1 to 6 and these, which once found a fault:
// 34063: scaled, given a new parent and scaled back before the frame, its node kept the scale between.
const std::vector<unsigned> kFoundSeeds = {34063};

// ZANTH_ITEM_TREE_SEED=<seed> starts there instead of at 1 (alone, replays that seed).
std::vector<unsigned> seeds()
{
    const int first = qEnvironmentVariableIntValue("ZANTH_ITEM_TREE_SEED");
    const int asked = qEnvironmentVariableIntValue("ZANTH_ITEM_TREE_SEEDS");
    const unsigned from = first > 0 ? unsigned(first) : 1u;
    std::vector<unsigned> chosen;
    for (unsigned seed = from; seed < from + (asked > 0 ? unsigned(asked) : first > 0 ? 1u : 6u); ++seed)
        chosen.push_back(seed);
    if (first <= 0 && asked <= 0)
        chosen.insert(chosen.end(), kFoundSeeds.begin(), kFoundSeeds.end());
    return chosen;
}

} // namespace

TEST(ItemTreeChurn, nodesFollowItemsMadeEndedAndMovedAtRandomAlsoFromTheirHandlers)
{
    writeTestFile(engine->folder() + "/qml/ChurnBox.qml", kBox);
    for (unsigned seed : seeds()) {
        fprintf(stderr, "item tree seed %u\n", seed);
        ASSERT_TRUE(nodesFollowItems(seed, 80));
    }
}
