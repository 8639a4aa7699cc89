// What a game changes must show in the frame it was made for, and nothing old may stay: a seeded generator
// builds random scenes (rectangles with borders, radii and gradients, texts, images in fill modes, clipping
// items, anchors to siblings, states with transitions, positioners, loaders, repeaters, flickables, list
// and grid views over a shared model, and the engine's own items: scenes scaled into the window, entities
// made and removed through the entity manager, sprite sequences and sheet cells, particles,
// multi-resolution images, polygons, parallax and clipping items, items moved by movement animations) whose
// handlers change other items or remove their own, applies random changes between frames (values past
// their usual ranges too) and lets game time pass by fixed ticks, and draws every frame of it twice: once
// with retention on and once with every node visited. The two runs must agree frame by frame, and each frame
// must agree with one drawn after it without changes. A failure prints the seed, the scene and the changes so
// far; ZANTH_STALE_DRAWING_SEEDS=<count> runs that many seeds instead of the few kept for CI, and
// ZANTH_STALE_DRAWING_SEED=<seed> starts there (alone, replays that seed).

#include <gtest/gtest.h>

#include "BenchmarkScenes.h"
#include "DrawingTestImages.h"
#include "InProcessEngineEnvironment.h"
#include "SamePicture.h"

#include "ZTDirector.h"
#include "ZTScheduler.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "platform/linux/DesktopGLView.h"
#include "platform/linux/DesktopWindow.h"
#include "support/ZTRenderer.h"

#include <GLFW/glfw3.h>

#include <QFile>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlIncubationController>
#include <QQuickItem>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace zanth2d;

namespace {

// Turns retention back on when the test's scope ends, also when an ASSERT leaves the test early,
// so a test that switched it off for a visited run never leaves the tests after it drawing with
// every node visited.
struct RetentionBackOn
{
    // Runs on every way out of the scope, so no test has to restore retention itself after the
    // last of its visited runs.
    ~RetentionBackOn() { ZTRenderer::sharedRenderer()->setRetentionEnabled(true); }
};

// The order of the enumerators is a rule: item() casts pick(kLeafKinds) to Kind at depth three and
// below, so the first kLeafKinds enumerators, Rectangle through Moving, are the only kinds made
// deep down; a new kind goes before or after Moving by that rule, and kLeafKinds and kKinds must
// be kept equal to the counts.
enum class Kind
{
    // Kinds without children of their own come first: deep down only they are made.
    Rectangle,
    Text,
    Image,
    Anchored,
    Stated,
    Item,
    Sprite,
    SingleSprite,
    Particle,
    MultiResImage,
    Polygon,
    Moving,
    Column,
    Row,
    Grid,
    Flow,
    Flickable,
    Loader,
    Repeater,
    ListView,
    GridView,
    Scene,
    Entity,
    Parallax,
    Clipping
};
// Rectangle through Moving are twelve enumerators, so pick(12) yields 0 to 11 and Kind(0..11) is
// always one of them.
constexpr int kLeafKinds = 12;
// All twenty-five enumerators, Rectangle through Clipping: pick(25) yields 0 to 24, so
// Kind(pick(kKinds)) can be any kind.
constexpr int kKinds = 25;

// One record per item the generator made, kept in creation order so that later statements can
// address the item by its id and change it in the ways its kind allows.
struct GeneratedItem
{
    // Chooses which of statementFor's kind-specific changes the item can get once the shared
    // changes pass it by.
    Kind kind;
    // Equal to the item's position in m_items when it was made, and to the N of its QML id and
    // objectName "nN".
    int index;
    // Which of a kind's forms was made, where its changes depend on it.
    int variant = 0;
};

// A random scene and the random statements that change it, both from one seed.
class StaleScene
{
public:
    // Every random choice, of the scene and of change(), comes from this one generator, so a seed
    // replays the same scene and the same changes as long as qml() is called first and the calls
    // come in the same order.
    explicit StaleScene(unsigned seed) : m_random(seed) {}

    // Must be called before change(): it fills m_items, which change() picks from, and with no
    // items change() would index an empty vector.
    std::string qml()
    {
        // The top-level items, which are children of the window itself.
        std::string body;
        // The first top-level item has no sibling before it, so an Anchored one follows its
        // parent's edge.
        int sibling = -1;
        // Two to four top-level items: pick(3) yields 0, 1 or 2.
        for (int i = 0, count = 2 + pick(3); i < count; ++i) {
            // Taken before item() runs, because item() also pushes every descendant it makes, and
            // m_items.size() afterwards would point past them.
            const int made = int(m_items.size());
            body += item(1, sibling);
            // The next top-level item is told of this item, not of its last descendant, so an
            // Anchored one follows a real sibling.
            sibling = made;
        }
        // Handlers name items made after them only, so no change goes round in a circle.
        std::string handlers;
        // Roughly one item in three gets a handler: the loop skips every item for which pick(3) is
        // not 0.
        for (const GeneratedItem& from : m_items) {
            if (pick(3) != 0)
                continue;
            // One to four items later in creation order; for example from.index 2 and pick(4) of 3
            // give 6. Descendants count, since they were pushed after their parent.
            const int to = from.index + 1 + pick(4);
            // Without this check a handler near the end would name an item that was never made.
            if (to >= int(m_items.size()))
                continue;
            // Eight signal names, matching pick(8) below; some, such as onChildrenRectChanged,
            // fire from layout alone, not only from a statement.
            static const char* const kSignals[] = {
                "onXChanged",      "onWidthChanged", "onVisibleChanged",       "onOpacityChanged",
                "onHeightChanged", "onYChanged",     "onImplicitWidthChanged", "onChildrenRectChanged"};
            // The QML id of the item the handler changes.
            const std::string n = "n" + std::to_string(to);
            // One handler in four copies the source item's x or y, plus 0 to 20, into the target's
            // x or y, for example "n6.x = n2.y + 13"; the others set a fixed value from
            // handlerStatementFor.
            const std::string statement = pick(4) == 0 ? n + (pick(2) ? ".x = n" : ".y = n") +
                                                             std::to_string(from.index) +
                                                             (pick(2) ? ".x" : ".y") + " + " + number(0, 20)
                                                       : handlerStatementFor(m_items[size_t(to)]);
            // One Connections object per handler, each on a line of its own, targeting the source
            // item by its id; the signal name becomes the name of the handler function.
            handlers += "    Connections { target: n" + std::to_string(from.index) + "; function " +
                        kSignals[pick(8)] + "() { " + statement + " } }\n";
        }
        // Two timers, t0 and t1, with interval 0 and not running: change() restarts one with
        // "t<k>.restart()", so its statement runs after the step's changes, during a frame.
        std::string timers;
        // The timer's statement is drawn at random from all items, so it can name items made
        // before or after any handler.
        for (int i = 0; i < 2; ++i)
            timers += "    Timer { id: t" + std::to_string(i) + "; interval: 0; onTriggered: { " +
                      handlerStatementFor(m_items[size_t(pick(int(m_items.size())))]) + " } }\n";
        // The fixed head declares every id the statements use besides the nN items: win,
        // entityManager, stage as the entity container, model, the components cS and cE for scenes
        // and entities, cA, cB and cC for loaders, and the gradients gA and gB. cA can move n0
        // when loaded, and n0 always exists since at least two top-level items come first.
        return "import QtQuick 2.15\nimport Zanth 1.0\n"
               "GameWindow { id: win; width: 200; height: 150; displayFpsEnabled: false\n"
               "    EntityManager { id: entityManager; entityContainer: stage }\n"
               "    Component { id: cS; Scene { width: 160; height: 100; sceneAlignmentX: \"left\"\n"
               "        Rectangle { x: 10; y: 10; width: 140; height: 80; color: \"#806040\"; radius: 4 }\n"
               "        Text { x: 14; y: 14; text: \"scene text\"; font.pixelSize: 13; color: \"white\" }\n"
               "        Image { x: 90; y: 40; source: \"disc.png\" } } }\n"
               "    Component { id: cE; EntityBase { entityType: \"box\"; width: 12; height: 12\n"
               "        Rectangle { anchors.fill: parent; color: \"cyan\"; border.width: 1 }\n"
               "        Text { text: \"e\"; font.pixelSize: 9 } } }\n"
               "    property Gradient gA: Gradient { GradientStop { position: 0; color: \"yellow\" }\n"
               "        GradientStop { position: 1; color: \"blue\" } }\n"
               "    property Gradient gB: Gradient { orientation: Gradient.Horizontal\n"
               "        GradientStop { position: 0; color: \"#80ff0000\" } GradientStop { position: 1; "
               "color: "
               "\"green\" } }\n"
               "    Component { id: cA; Rectangle { width: 20; height: 14; color: \"orange\"; radius: 3\n"
               "        Component.onCompleted: n0.y = n0.y + 7 } }\n"
               "    Component { id: cB; Text { text: \"loaded\"; color: \"white\"; font.pixelSize: 11\n"
               "        Component.onCompleted: color = \"pink\" } }\n"
               "    Component { id: cC; Column { Rectangle { width: 12; height: 6; color: \"lime\" }\n"
               "        Text { text: \"in a column\"; font.pixelSize: 8; color: \"white\" } } }\n"
               "    ListModel { id: model; ListElement { c: \"red\" } ListElement { c: \"teal\" }\n"
               "        ListElement { c: \"gold\" } ListElement { c: \"white\" } }\n"
               "    Rectangle { anchors.fill: parent; color: \"#203040\" }\n"
               "    Item { id: stage; anchors.fill: parent }\n" +
               body + handlers + timers + "}\n";
    }

    // One statement in the scene's root context; some start a timer whose change comes during a frame.
    std::string change()
    {
        // Drawn on every call, also when a later branch returns without using it.
        const int at = pick(int(m_items.size()));
        // About one change in twelve restarts a timer, t0 or t1.
        if (pick(12) == 0)
            return "t" + std::to_string(pick(2)) + ".restart()";
        // Of the remaining changes, about one in ten changes the window or the entities.
        if (pick(10) == 0) {
            // Cases 1 and 2 both create an entity, so creation is twice as likely as either
            // removal.
            switch (pick(5)) {
            case 0:
                // One of four scale modes, each laying out the window's scenes anew.
                return "win.scaleMode = \"" +
                       std::vector<std::string>{"letterbox", "zoomEven", "zoomStretch",
                                                "none"}[size_t(pick(4))] +
                       "\"";
            case 1:
            case 2:
                // The position can lie outside the 200 by 150 window: x from -10 to 190, y from
                // -10 to 140.
                return "entityManager.createEntityFromComponentWithProperties(cE, {x: " + number(-10, 190) +
                       ", y: " + number(-10, 140) + ", poolingEnabled: " + (pick(2) ? "true" : "false") +
                       "})";
            case 3:
                // Removes every entity of type "box", both those made from cE and the generated
                // EntityBase items, which share that type.
                return "entityManager.removeEntitiesByFilter([\"box\"])";
            default:
                // Removes whichever entity was added last, generated or created by a change.
                return "entityManager.removeLastAddedEntity()";
            }
        }
        // About one change in eight of the rest edits the shared model, which every ListView,
        // GridView and Repeater shows.
        if (pick(8) == 0) {
            switch (pick(4)) {
            case 0:
                // Appends a row, so views and repeaters make one more delegate.
                return "model.append({c: \"" + colour() + "\"})";
            case 1:
                // Inserts at the front, shifting every existing delegate by one place.
                return "model.insert(0, {c: \"" + colour() + "\"})";
            case 2:
                // Moves the first row to the end only when there are two rows or more; otherwise
                // the expression is just 0 and does nothing.
                return "model.count > 1 ? model.move(0, model.count - 1, 1) : 0";
            default:
                // Removes the first row; on an empty model the expression is 0 and nothing
                // happens.
                return "model.count ? model.remove(0) : 0";
            }
        }
        // Otherwise a change to the item picked at the start, by its kind.
        return statementFor(m_items[size_t(at)]);
    }

private:
    // The kinds whose size Anchored must not copy in a positioner: the four positioners size
    // themselves to what they hold, and a placed Anchored item may itself copy its sibling's size.
    static bool sizedByContent(Kind kind)
    {
        return kind == Kind::Column || kind == Kind::Row || kind == Kind::Grid || kind == Kind::Flow ||
               kind == Kind::Anchored;
    }
    // Returns 0 to range - 1 by taking the generator's value modulo the range; for example pick(4)
    // yields 0 to 3. A range of zero or less counts as 1 and gives 0, which an empty m_items would
    // then index.
    int pick(int range) { return int(m_random() % unsigned(std::max(1, range))); }
    // Both ends are included: number(-10, 40) is -10 + pick(51), so -10 to 40.
    std::string number(int low, int high) { return std::to_string(low + pick(high - low + 1)); }
    // Seven colours, some of them half or mostly transparent, so blending shows in the frames.
    std::string colour()
    {
        static const char* const kColours[] = {"red",  "white",     "#8000ff00", "navy",
                                               "gold", "#40ffffff", "black"};
        // pick(7) matches the seven entries, so the index never leaves the table.
        return kColours[pick(7)];
    }
    // Declarations in a random order, as games write them.
    std::string declared(std::vector<std::string> declarations)
    {
        // Shuffled with the scene's own generator, so the order of the declarations is part of
        // what a seed replays.
        std::shuffle(declarations.begin(), declarations.end(), m_random);
        std::string text;
        for (const std::string& declaration : declarations)
            text += (text.empty() ? "" : "; ") + declaration;
        return text;
    }

    // sibling: the item made before this one under the same parent, or -1; placed: whether a positioner
    // places the item.
    std::string item(int depth, int sibling, bool placed = false)
    {
        // The item's own index, taken before any child pushes its record.
        const int index = int(m_items.size());
        const std::string id = "n" + std::to_string(index);
        // Any kind at depths one and two; at depth three and below only the first kLeafKinds
        // kinds.
        Kind kind = Kind(pick(depth >= 3 ? kLeafKinds : kKinds));
        // A game's scenes are the window's children; a scene inside a positioner would be placed twice.
        if (kind == Kind::Scene && (depth > 1 || placed))
            kind = Kind::Entity;
        // Pushed before the children are made, so every parent's index is lower than its
        // descendants' and a handler's target, always later, can be a descendant.
        m_items.push_back({kind, index});
        // The objectName is the id too, so an item can be found by name as well as addressed by
        // id.
        std::string head = "id: " + id + "; objectName: \"" + id + "\"";
        // x from 0 to 120 and y from 0 to 90; the kinds that pass their declarations through
        // declared() take place.substr(2) to drop the leading "; ".
        const std::string place = "; x: " + number(0, 120) + "; y: " + number(0, 90);
        // Makes 0 to most children one level deeper, each told of the child made before it;
        // positioned says whether this item is a positioner that places them.
        auto children = [&](int most, bool positioned = false) {
            std::string inside;
            int previous = -1;
            // pick(most + 1) includes most: children(3) makes 0 to 3 children.
            for (int i = 0, count = pick(most + 1); i < count; ++i) {
                // As at the top level: taken before the child's own descendants are pushed.
                const int made = int(m_items.size());
                inside += item(depth + 1, previous, positioned);
                previous = made;
            }
            return inside;
        };
        // Each kind's QML text, which the caller joins to its parent's text.
        std::string text;
        switch (kind) {
        // A fixed 60 by 40 item that clips its up to three children half the time.
        case Kind::Item:
            text = "Item { " + head + place +
                   "; width: 60; height: 40; clip: " + (pick(2) ? "true" : "false") + "\n" + children(3) +
                   "}\n";
            break;
        // A rectangle of 6 to 60 by 6 to 40 with a radius and border, holding up to two children.
        case Kind::Rectangle:
            text = "Rectangle { " + head + place + "; width: " + number(6, 60) +
                   "; height: " + number(6, 40) + "; color: \"" + colour() + "\"; radius: " + number(0, 8) +
                   "; border.width: " + number(0, 3) + "; border.color: \"" + colour() + "\"\n" +
                   children(2) + "}\n";
            break;
        // One of three forms: placed beside a sibling whose size it may follow, placed beside none
        // it may follow, or free and anchored to the sibling's right edge or, with no sibling, to
        // its parent's left edge.
        case Kind::Anchored: {
            // Follows a sibling that moves or its parent's edge; in a positioner, which forbids anchors,
            // takes its size from the sibling instead, unless the sibling's size comes from what it holds:
            // moved into that sibling by a change, the item would grow it at every layout, and polish
            // would never settle (nor does Qt Quick's).
            const std::string to = sibling >= 0 ? "n" + std::to_string(sibling) : "parent";
            // Copies the sibling's size: for a sibling n3 that is 40 wide and a draw of 5, the
            // width is n3.width / 2 + 5, which is 25.
            if (placed && sibling >= 0 && !sizedByContent(m_items[size_t(sibling)].kind))
                text = "Rectangle { " + head + "; width: " + to + ".width / 2 + " + number(2, 10) +
                       "; height: " + to + ".height + " + number(-4, 4) + "; color: \"" + colour() + "\" }\n";
            else if (placed)
                text = "Rectangle { " + head + "; width: 12; height: 6; color: \"" + colour() + "\" }\n";
            else
                text = "Rectangle { " + head + "; width: " + number(4, 30) + "; height: " + number(4, 20) +
                       "; color: \"" + colour() + "\"\n    anchors.left: " + to +
                       (sibling >= 0 ? ".right" : ".left") + "; anchors.top: " + to +
                       (sibling >= 0 && pick(2) ? ".bottom" : ".top") +
                       "; anchors.leftMargin: " + number(0, 6) + " }\n";
            // Ends the Anchored block, whose braces keep the local string to out of the other
            // cases.
            break;
        }
        // A rectangle with one state "on" that moves it and changes its width, colour and maybe
        // opacity; statementFor switches it between "on" and the default state "".
        case Kind::Stated:
            text =
                "Rectangle { " + head + place + "; width: 16; height: 12; color: \"" + colour() +
                "\"\n    states: State { name: \"on\"; PropertyChanges { target: " + id +
                "; x: " + number(0, 140) + "; width: " + number(4, 40) + "; color: \"" + colour() +
                "\"; opacity: " + (pick(2) ? "0.5" : "1") + " } }\n" +
                // Only transitions that end at once: a longer one starts on the wall clock when no other
                // animation runs, which differs from run to run.
                (pick(2) ? "    transitions: Transition { NumberAnimation { properties: \"x,width,opacity\"; "
                           "duration: 0 } }\n"
                         : "") +
                children(1) + "}\n";
            break;
        // Half the texts get a width from 10 to 60 and wrap, so their height depends on the words.
        case Kind::Text:
            text = "Text { " + head + place + "; text: \"Embers " + number(0, 99) + " glow\"; color: \"" +
                   colour() + "\"; font.pixelSize: " + number(8, 16) +
                   (pick(2) ? "; width: " + number(10, 60) + "; wrapMode: Text.WordWrap" : std::string()) +
                   " }\n";
            break;
        // Both image files are written by the tests into the engine's qml folder before the scenes
        // load.
        case Kind::Image:
            text = "Image { " + head + place + "; source: \"" + (pick(2) ? "disc.png" : "quarters.png") +
                   "\" }\n";
            break;
        // A column or row of up to three children, which are told that a positioner places them.
        case Kind::Column:
        case Kind::Row:
            text = std::string(kind == Kind::Column ? "Column" : "Row") + " { " + head + place +
                   "; spacing: " + number(0, 4) + "\n" + children(3, true) + "}\n";
            break;
        // A grid of one to three columns with up to four children it places.
        case Kind::Grid:
            text = "Grid { " + head + place + "; columns: " + number(1, 3) + "; spacing: " + number(0, 4) +
                   "\n" + children(4, true) + "}\n";
            break;
        // A flow of 20 to 70 wide, which wraps its up to four children onto new lines.
        case Kind::Flow:
            text = "Flow { " + head + place + "; width: " + number(20, 70) + "; spacing: " + number(0, 4) +
                   "\n" + children(4, true) + "}\n";
            break;
        // A 50 by 40 clipped view onto a 120 by 120 content rectangle; the children go into the
        // content rectangle, and changes scroll it by contentX or contentY.
        case Kind::Flickable:
            text = "Flickable { " + head + place +
                   "; width: 50; height: 40; clip: true; contentWidth: 120; contentHeight: 120\n"
                   "    Rectangle { width: 120; height: 120; color: \"#604020\"\n" +
                   children(2) + "} }\n";
            break;
        // Loads one of the components cA, cB, cC or cS from the head; cA and cB change items
        // themselves when they complete.
        case Kind::Loader:
            text = "Loader { " + head + place +
                   "; sourceComponent: " + std::vector<std::string>{"cA", "cB", "cC", "cS"}[size_t(pick(4))] +
                   " }\n";
            break;
        // Half vertical with rows of 8, half horizontal with cells of 10; both show the shared
        // model and colour each delegate by its c role.
        case Kind::ListView:
            text = pick(2)
                       ? "ListView { " + head + place +
                             "; width: 40; height: 20; clip: true; model: model\n"
                             "    delegate: Rectangle { width: 40; height: 8; color: model.c\n"
                             "        Text { text: index; font.pixelSize: 7 } } }\n"
                       : "ListView { " + head + place +
                             "; width: 36; height: 12; orientation: ListView.Horizontal; spacing: 2; model: "
                             "model\n    delegate: Rectangle { width: 10; height: 10; color: model.c; "
                             "radius: 2 } }\n";
            break;
        // Two cells of 20 across in a width of 40, each delegate coloured by its row's c role.
        case Kind::GridView:
            text = "GridView { " + head + place +
                   "; width: 40; height: 24; cellWidth: 20; cellHeight: 10; clip: " +
                   (pick(2) ? "true" : "false") +
                   "; model: model\n"
                   "    delegate: Rectangle { width: 18; height: 8; color: model.c } }\n";
            break;
        // Two sprites, "spin" with eight frames that loops or runs on to "still", and a one-frame
        // "still"; when the animation ends the sequence hides, destroys itself, jumps back to spin
        // or moves under the window.
        case Kind::Sprite:
            text = "SpriteSequence { " + head + "; " +
                   declared({place.substr(2), pick(2) ? "running: true" : "running: false",
                             pick(2) ? "translateToCenterAnchor: false" : "translateToCenterAnchor: true",
                             pick(3) ? "goalSprite: \"\"" : "goalSprite: \"still\""}) +
                   "\n    Sprite { name: \"spin\"; " +
                   declared({"source: \"sheet.png\"", "frameCount: 8", "frameWidth: 24", "frameHeight: 24",
                             "frameRate: " + number(4, 20), pick(2) ? "loop: true" : "to: \"still\""}) +
                   " }\n    Sprite { name: \"still\"; " +
                   declared({"source: \"sheet.png\"", "frameWidth: 24", "frameHeight: 24",
                             "startFrameColumn: " + number(1, 8)}) +
                   " }\n    onAnimationFinished: " +
                   std::vector<std::string>{"visible = false", "destroy()", "jumpTo(\"spin\")",
                                            "parent = win"}[size_t(pick(4))] +
                   " }\n";
            break;
        // One cell of the sheet picked by its column, offset from its centre anchor or mirrored.
        case Kind::SingleSprite:
            text = "SingleSpriteFromSpriteSheet { " + head + "; " +
                   declared({place.substr(2), "spriteSheetSource: \"sheet.png\"", "frameWidth: 24",
                             "frameHeight: 24", "startFrameColumn: " + number(1, 8),
                             pick(2) ? "translateToCenterAnchor: false" : "mirrorX: true"}) +
                   " }\n";
            break;
        // Emits from its place with random spread; drawRun seeds std::rand the same before each
        // load, so both runs emit alike.
        case Kind::Particle:
            // Particles draw std::rand, which each run starts at the same seed.
            text =
                "Particle { " + head + "; " +
                declared({place.substr(2), "textureFileName: \"particle32.png\"",
                          pick(2) ? "autoStart: true" : "autoStart: false", "maxParticles: " + number(5, 40),
                          "particleLifespan: 0.4", "speed: " + number(10, 60), "angleVariance: 180",
                          "startParticleSize: " + number(2, 12), "finishParticleSize: 3",
                          "startColor: \"" + colour() + "\"", "finishColor: \"" + colour() + "\""}) +
                " }\n";
            break;
        // Either image kind; the width can be negative, from -10 to 40.
        case Kind::MultiResImage:
            text = std::string(pick(2) ? "MultiResolutionImage" : "BackgroundImage") + " { " + head + "; " +
                   declared({place.substr(2), pick(2) ? "source: \"disc.png\"" : "source: \"quarters.png\"",
                             pick(2) ? "mirror: true" : "width: " + number(-10, 40)}) +
                   " }\n";
            break;
        // A triangle whose corners can lie left of or above the item, filled or outlined.
        case Kind::Polygon:
            text = "PolygonItem { " + head + "; " +
                   declared({place.substr(2), "color: \"" + colour() + "\"",
                             pick(2) ? "fill: true" : "fill: false",
                             "vertices: [Qt.point(0, 0), Qt.point(" + number(-10, 40) +
                                 ", 4), Qt.point(10, " + number(-10, 30) + ")]"}) +
                   " }\n";
            break;
        // Uses braces because of the local variables below.
        case Kind::Moving: {
            // Moved by the game clock, which only the steps' ticks advance.
            const int property = pick(4);
            // Kept so that later velocity and acceleration changes give pos a point and the others
            // a number.
            m_items.back().variant = property;
            // Indexed by the same property as the variant.
            static const char* const kProperties[] = {"x", "y", "rotation", "pos"};
            // A point from -40 to 40 in each axis for pos, otherwise a number from -60 to 60.
            const std::string velocity = property == 3
                                             ? "Qt.point(" + number(-40, 40) + ", " + number(-40, 40) + ")"
                                             : number(-60, 60);
            // The animation's id is the item's id plus m, which statementFor addresses for Moving
            // items.
            text = "Rectangle { " + head + place + "; width: 14; height: 10; color: \"" + colour() +
                   "\"\n    MovementAnimation { id: " + id + "m; " +
                   declared({"target: " + id, std::string("property: \"") + kProperties[property] + "\"",
                             "velocity: " + velocity, pick(2) ? "running: true" : "running: false",
                             property == 3 ? "updateInterval: 30"
                             : pick(2)     ? "maxPropertyValue: " + number(20, 150)
                                           : "minPropertyValue: " + number(-20, 40),
                             pick(3) ? "wrapping: false" : "wrapping: true",
                             "onLimitReached: " +
                                 std::vector<std::string>{"running = false", "target.destroy()",
                                                          "target.visible = false", "target.color = \"red\"",
                                                          "velocity = -velocity"}[size_t(pick(5))]}) +
                   " } }\n";
            break;
        }
        // Only top-level and never placed by a positioner, by the check above; a translucent red
        // or green rectangle fills it, under up to three children.
        case Kind::Scene:
            text =
                "Scene { " + head + "; " +
                declared({"width: " + number(80, 260), "height: " + number(60, 200),
                          std::string("sceneAlignmentX: \"") +
                              std::vector<std::string>{"left", "center", "right"}[size_t(pick(3))] + "\"",
                          std::string("sceneAlignmentY: \"") +
                              std::vector<std::string>{"top", "center", "bottom"}[size_t(pick(3))] + "\""}) +
                "\n    Rectangle { anchors.fill: parent; color: \"#30" +
                std::string(pick(2) ? "ff0000" : "00ff80") + "\" }\n" + children(3) + "}\n";
            break;
        // Its entityId "e<index>" is what removeEntityById in statementFor names, and its type
        // "box" is what removeEntitiesByFilter removes; each gets one handler that removes,
        // destroys or hides it.
        case Kind::Entity:
            text =
                "EntityBase { " + head + "; " +
                declared(
                    {place.substr(2), "entityId: \"e" + std::to_string(index) + "\"", "entityType: \"box\"",
                     pick(2) ? "poolingEnabled: true" : "poolingEnabled: false", "width: 20", "height: 16",
                     // Games remove entities from their own handlers.
                     std::vector<std::string>{"onXChanged: if (x > 150 || x < 0) removeEntity()",
                                              "onOpacityChanged: removeEntity()",
                                              "onVisibleChanged: destroy()",
                                              "onYChanged: if (y > 100) visible = false"}[size_t(pick(4))]}) +
                "\n    Rectangle { anchors.fill: parent; color: \"" + colour() + "\" }\n" + children(2) +
                "}\n";
            break;
        // A 40 by 30 item with up to two children, moved by one of twelve ratios, zero and
        // negative ones included.
        case Kind::Parallax:
            text = "ParallaxItem { " + head + "; " +
                   declared({place.substr(2), "width: 40", "height: 30",
                             "ratio: Qt.point(" +
                                 std::vector<std::string>{"0.5", "1", "2", "0"}[size_t(pick(4))] + ", " +
                                 std::vector<std::string>{"0.5", "1", "-1"}[size_t(pick(3))] + ")"}) +
                   "\n" + children(2) + "}\n";
            break;
        // A clipping item of 10 to 60 by 10 to 40 with up to two children.
        case Kind::Clipping:
            text = "Clipping { " + head + "; " +
                   declared({place.substr(2), "width: " + number(10, 60), "height: " + number(10, 40)}) +
                   "\n" + children(2) + "}\n";
            break;
        // One delegate per model row, 9 apart along y 120; a delegate whose c is empty or missing
        // is gold.
        case Kind::Repeater:
            text = "Repeater { " + head +
                   "; model: model; Rectangle { x: 4 + index * 9; y: 120; width: 8; height: 8; "
                   "color: model.c ? model.c : \"gold\" } }\n";
            break;
        }
        // Empty only if a kind had no case, which the switch above rules out.
        return text;
    }

    // Handlers only set fixed values, so changes that reach an item again through a new parent settle.
    std::string handlerStatementFor(const GeneratedItem& target)
    {
        std::string statement = statementFor(target);
        // The first " = !" marks a toggle; the text before it is the property being set.
        const size_t toggle = statement.find(" = !");
        // Keeps the property and drops the negated read, so a handler run twice sets the same
        // value twice.
        if (toggle != std::string::npos)
            statement = statement.substr(0, toggle) + (pick(2) ? " = true" : " = false");
        return statement;
    }

    // Repeaters have their own changes; for any other kind, pick(19) chooses one of fifteen
    // changes every item gets, and the four draws 10 to 13 go to the kind's own changes. Kinds
    // with none, Clipping here, get a new y.
    std::string statementFor(const GeneratedItem& target)
    {
        const std::string n = "n" + std::to_string(target.index) + ".";
        // Returns before the shared changes, so a repeater never gets them.
        if (target.kind == Kind::Repeater) {
            // One time in three the repeater's model is swapped; otherwise the first row's colour
            // changes, if there is a row.
            switch (pick(3)) {
            case 0:
                return n + "model = " + std::vector<std::string>{"model", "2", "0"}[size_t(pick(3))];
            default:
                return "model.count ? model.setProperty(0, \"c\", \"" + colour() + "\") : 0";
            }
        }
        // Fifteen of the nineteen draws give a change every kind gets; 10 to 13 fall to the
        // default below.
        switch (pick(19)) {
        case 18:
            // Toggles enabled; handlerStatementFor turns it into a fixed value.
            return n + "enabled = !" + n + "enabled";
        // Values at and past their usual ranges.
        case 14:
            // Includes a scale of 0, which hides the item, and -1, which mirrors it.
            return n + "scale = " + std::vector<std::string>{"0", "-1", "2.5", "1"}[size_t(pick(4))];
        case 15:
            // Negative sizes from -30 to -1.
            return n + (pick(2) ? "width = " : "height = ") + number(-30, -1);
        case 16:
            // Positions far outside the window and a fractional one.
            return n + (pick(2) ? "x = " : "y = ") +
                   std::vector<std::string>{"100000", "-100000", "1e9", "-3.5"}[size_t(pick(4))];
        case 17:
            // Opacity above 1 and below 0 as well as a usual value.
            return n + "opacity = " + std::vector<std::string>{"1.5", "-0.5", "0.7"}[size_t(pick(3))];
        case 0:
            // x from 0 to 140, inside the window's width of 200.
            return n + "x = " + number(0, 140);
        case 6:
            // Toggles whether the item draws through a layer.
            return n + "layer.enabled = !" + n + "layer.enabled";
        case 7:
            // Rotation in steps of 30 degrees, from 0 to 90.
            return n + "rotation = " + number(0, 3) + " * 30";
        case 1:
            // Toggles visibility; in a handler it sets a fixed value.
            return n + "visible = !" + n + "visible";
        case 2:
            // Fully hidden, faded or fully shown.
            return n + "opacity = " + std::vector<std::string>{"0", "0.4", "1"}[size_t(pick(3))];
        case 3:
            // z from -1 to 2, so an item can go under or over its siblings.
            return n + "z = " + number(-1, 2);
        case 4: {
            // Any item can be the new parent, the item itself and its descendants included.
            const int other = pick(int(m_items.size()));
            // Qt refuses a parent inside the item itself.
            return n + "parent = n" + std::to_string(other);
        }
        case 5:
            return n + "width = " + number(4, 70);
        case 8:
            return n + "clip = !" + n + "clip";
        case 9:
            return n + "height = " + number(4, 50);
        // Draws 10 to 13 reach the kind's own changes.
        default:
            break;
        }
        // The kind's own changes, or a new y for kinds without any.
        switch (target.kind) {
        // An Item's own change is its clip.
        case Kind::Item:
            return n + "clip = !" + n + "clip";
        // Anchored can change its leftMargin; for a Rectangle draw 4 falls through, so it gets a
        // gradient on two draws in six.
        case Kind::Rectangle:
        case Kind::Anchored:
            switch (pick(6)) {
            case 0:
                return n + "color = \"" + colour() + "\"";
            case 1:
                return n + "radius = " + number(0, 10);
            case 2:
                return n + "border.width = " + number(0, 4);
            case 3:
                return n + "border.color = \"" + colour() + "\"";
            case 4:
                if (target.kind == Kind::Anchored)
                    return n + "anchors.leftMargin = " + number(0, 12);
                [[fallthrough]];
            default:
                // Sets one of the head's gradients, or null, which falls back to the plain colour.
                return n + "gradient = " + std::vector<std::string>{"gA", "gB", "null"}[size_t(pick(3))];
            }
        // Switches between the state "on" and the default state.
        case Kind::Stated:
            return n + "state = \"" + (pick(2) ? "on" : "") + "\"";
        // Eight changes of text and its drawing, one per draw of pick(8).
        case Kind::Text:
            switch (pick(8)) {
            case 0:
                // Includes the empty text and a text long enough to wrap when the width is set.
                return n + "text = \"" +
                       std::vector<std::string>{"", "A", "fire and ash", "Score 9",
                                                "the long ember line wraps"}[size_t(pick(5))] +
                       "\"";
            case 1:
                return n + "font.pixelSize = " + number(6, 20);
            case 2:
                return n + "color = \"" + colour() + "\"";
            case 3:
                return n + "wrapMode = " +
                       std::vector<std::string>{"Text.NoWrap", "Text.WordWrap"}[size_t(pick(2))];
            case 4:
                return n + "elide = " +
                       std::vector<std::string>{"Text.ElideNone", "Text.ElideRight"}[size_t(pick(2))];
            case 5:
                return n + "style = " +
                       std::vector<std::string>{"Text.Normal", "Text.Outline",
                                                "Text.Raised"}[size_t(pick(3))];
            case 6:
                return n + "horizontalAlignment = " +
                       std::vector<std::string>{"Text.AlignLeft", "Text.AlignHCenter",
                                                "Text.AlignRight"}[size_t(pick(3))];
            default:
                return n + "font.bold = !" + n + "font.bold";
            }
        // Image changes, the empty source and tiling included.
        case Kind::Image:
            switch (pick(6)) {
            case 0:
                // An empty source leaves the image with nothing to draw.
                return n + "source = \"" +
                       std::vector<std::string>{"disc.png", "quarters.png", ""}[size_t(pick(3))] + "\"";
            case 1:
                return n + "fillMode = " +
                       std::vector<std::string>{"Image.Stretch", "Image.Tile", "Image.PreserveAspectFit",
                                                "Image.PreserveAspectCrop"}[size_t(pick(4))];
            case 2:
                return n + "mirror = !" + n + "mirror";
            case 3:
                return n + "sourceSize.width = " + number(4, 32);
            case 4:
                return n + "smooth = !" + n + "smooth";
            default:
                return n + "height = " + number(4, 50);
            }
        // Positioners change only their spacing.
        case Kind::Column:
        case Kind::Row:
        case Kind::Flow:
            return n + "spacing = " + number(0, 6);
        // A grid changes its spacing or its number of columns.
        case Kind::Grid:
            return n + (pick(2) ? "spacing = " + number(0, 6) : "columns = " + number(1, 3));
        // Scrolls the content by 0 to 70 in one axis.
        case Kind::Flickable:
            return n + (pick(2) ? "contentX = " : "contentY = ") + number(0, 70);
        // Views scroll to the end, or by an amount that can go before their start.
        case Kind::ListView:
        case Kind::GridView:
            switch (pick(4)) {
            case 0:
                return n + "positionViewAtEnd()";
            case 1:
                return n + "contentX = " + number(-4, 30);
            default:
                return n + "contentY = " + number(-4, 20);
            }
        // Deactivates or reactivates the loader one time in three; otherwise swaps its component,
        // null included.
        case Kind::Loader:
            if (pick(3) == 0)
                return n + "active = !" + n + "active";
            return n + "sourceComponent = " +
                   std::vector<std::string>{"cA", "cB", "cC", "cS", "null"}[size_t(pick(5))];
        case Kind::Repeater:
            break;
        // Sprite changes include swapping to a sheet of a different layout.
        case Kind::Sprite:
            switch (pick(6)) {
            case 0:
                return n + "running = !" + n + "running";
            case 1:
                return n + "jumpTo(\"" + (pick(2) ? "spin" : "still") + "\")";
            case 2:
                return n + "goalSprite = \"" + (pick(2) ? "spin" : "still") + "\"";
            case 3:
                // Mirrors the sprite that is running now.
                return n + "currentAnimation.mirrorX = !" + n + "currentAnimation.mirrorX";
            case 4:
                return n + "currentAnimation.frameRate = " + number(1, 30);
            default:
                return n + "spriteSheetSource = \"" + (pick(2) ? "sheet.png" : "quarters.png") + "\"";
            }
        // Picks another cell or mirrors the one shown.
        case Kind::SingleSprite:
            switch (pick(3)) {
            case 0:
                return n + "startFrameColumn = " + number(1, 8);
            case 1:
                return n + "mirrorY = !" + n + "mirrorY";
            default:
                return n + "mirrorX = !" + n + "mirrorX";
            }
        // Stops or starts emission, changes the start colour and size, or swaps the texture.
        case Kind::Particle:
            switch (pick(4)) {
            case 0:
                return n + "running = !" + n + "running";
            case 1:
                return n + "startColor = \"" + colour() + "\"";
            case 2:
                return n + "startParticleSize = " + number(0, 20);
            default:
                return n + "textureFileName = \"" + (pick(2) ? "disc.png" : "particle32.png") + "\"";
            }
        // Swaps the source, the empty one included, or mirrors either way.
        case Kind::MultiResImage:
            switch (pick(3)) {
            case 0:
                return n + "source = \"" +
                       std::vector<std::string>{"disc.png", "quarters.png", ""}[size_t(pick(3))] + "\"";
            case 1:
                return n + "mirror = !" + n + "mirror";
            default:
                return n + "mirrorY = !" + n + "mirrorY";
            }
        // The new vertices are four, where the declared ones were three.
        case Kind::Polygon:
            switch (pick(4)) {
            case 0:
                return n + "color = \"" + colour() + "\"";
            case 1:
                return n + "fill = !" + n + "fill";
            case 2:
                return n + "close = !" + n + "close";
            default:
                return n + "vertices = [Qt.point(" + number(-5, 30) + ", 0), Qt.point(30, " + number(0, 30) +
                       "), Qt.point(0, " + number(-5, 30) + "), Qt.point(12, 12)]";
            }
        // Moving items change their animation, addressed as "n<index>m", not the item itself.
        case Kind::Moving: {
            const std::string m = "n" + std::to_string(target.index) + "m.";
            switch (pick(3)) {
            case 0:
                return m + "running = !" + m + "running";
            case 1:
                // Variant 3 moves pos and takes a point, for example Qt.point(-12, 40); the others
                // take a number from -80 to 80.
                return m + "velocity = " +
                       (target.variant == 3 ? "Qt.point(" + number(-50, 50) + ", " + number(-50, 50) + ")"
                                            : number(-80, 80));
            default:
                // Acceleration follows the same rule: a point in y only for pos, otherwise a
                // number from -30 to 30.
                return m + "acceleration = " +
                       (target.variant == 3 ? "Qt.point(0, " + number(-30, 30) + ")" : number(-30, 30));
            }
        }
        // A scene moves its content in the window, fades, or changes its width and with it its
        // scale.
        case Kind::Scene:
            switch (pick(4)) {
            case 0:
                return n + "sceneAlignmentX = \"" +
                       std::vector<std::string>{"left", "center", "right"}[size_t(pick(3))] + "\"";
            case 1:
                return n + "sceneAlignmentY = \"" +
                       std::vector<std::string>{"top", "center", "bottom"}[size_t(pick(3))] + "\"";
            case 2:
                return n + "opacity = " + std::vector<std::string>{"0", "1", "0.5"}[size_t(pick(3))];
            default:
                return n + "width = " + number(60, 300);
            }
        // An entity is removed, destroyed, renamed, or removed by its first id through the
        // manager.
        case Kind::Entity:
            switch (pick(4)) {
            case 0:
                return n + "removeEntity()";
            case 1:
                return n + "destroy()";
            case 2:
                return n + "entityId = \"r" + number(0, 9) + "\"";
            default:
                // Uses the id it was declared with, "e<index>", not one a rename has set.
                return "entityManager.removeEntityById(\"e" + std::to_string(target.index) + "\")";
            }
        // One of the twelve ratios also used when the item is made.
        case Kind::Parallax:
            return n + "ratio = Qt.point(" + std::vector<std::string>{"0.5", "1", "2", "0"}[size_t(pick(4))] +
                   ", " + std::vector<std::string>{"0.5", "1", "-1"}[size_t(pick(3))] + ")";
        // Clipping has no changes of its own and falls to the y below.
        case Kind::Clipping:
            break;
        }
        // The change for kinds without their own: y from 0 to 100.
        return n + "y = " + number(0, 100);
    }

    // The only source of randomness for the scene, its declarations' order and its changes.
    std::mt19937 m_random;
    // In creation order, parents before children; the position of each record equals its index and
    // its id's number.
    std::vector<GeneratedItem> m_items;
};

// A step's statement that lets game time pass: the frames themselves are drawn without.
const std::string kTick = "tick";

// Views make the delegates of their buffer asynchronously, as Qt's incubation timer lets them, which runs by
// the wall clock: a move or scroll that shows one while it is being made leaves the old delegate in its
// place for as many frames as the clock takes. Every frame starts with them made, so that what it shows
// follows from the changes alone.
void finishIncubation(QQuickItem& root)
{
    // The flag is never cleared, so incubateWhile goes on until nothing is left to incubate; an
    // engine without a controller has nothing to finish.
    if (QQmlIncubationController* controller = qmlEngine(&root)->incubationController()) {
        // Stays true for the whole call, so the call ends when incubation is done and not by a
        // time limit.
        std::atomic<bool> untilDone{true};
        // Called before every frame, so a delegate requested by a change is made before the frame
        // shows it.
        controller->incubateWhile(&untilDone);
    }
}

// The frames of one run of a scene and its changes, each drawn without game time passing, two a step: the
// frame after the step's changes and one more without changes, which must show the same.
std::vector<QImage> drawRun(const std::string& qml, const std::vector<std::vector<std::string>>& steps,
                            bool retained)
{
    // The only difference between the two runs of a scene; the scene is loaded fresh for each.
    ZTRenderer::sharedRenderer()->setRetentionEnabled(retained);
    // Particles draw std::rand, and seeding it before the load makes both runs emit the same
    // particles.
    std::srand(1);
    // Stays empty when the scene does not load, which sameRetainedAsVisited reports.
    std::vector<QImage> frames;
    // The frame that loads the scene lets no game time pass either.
    ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
    // A null root means the scene did not load.
    QQuickItem* root = engine->load(QByteArray::fromStdString(qml));
    if (!root)
        return frames;
    // Each step applies its statements in order, then draws its two frames.
    for (const auto& statements : steps) {
        for (const std::string& statement : statements) {
            // A tick lets 0.1 seconds of game time pass; nothing else advances it in these runs.
            if (statement == kTick) {
                ZTScheduler::sharedScheduler()->tick(0.1f);
                continue;
            }
            // Evaluated in the root's context, so the ids of the scene resolve; a failing
            // statement, for example one naming a destroyed item, is only warned of and the run
            // goes on.
            QQmlExpression expression(qmlContext(root), root, QString::fromStdString(statement));
            expression.evaluate();
            // Both runs meet the same errors, so a failing statement does not make them differ.
            if (expression.hasError())
                qWarning("%s: %s", statement.c_str(), qPrintable(expression.error().toString()));
        }
        // Frame 2i shows the step's changes and frame 2i + 1 is drawn again without any.
        for (int again = 0; again < 2; ++again) {
            // Each frame, the second included, starts with every requested delegate made.
            finishIncubation(*root);
            // Every frame is drawn with a zero delta, so no animation moves by the wall clock
            // between runs.
            ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
            // One frame, then the grab of what it drew.
            engine->stepFrames(1);
            // The frame as drawn, kept in order, two per step.
            frames.push_back(engine->grabWindow());
        }
    }
    // Two frames per step when the scene loaded, none when it did not.
    return frames;
}

// The text a failure prints to replay it: the name, the scene, and for steps 0 to upTo one line
// "frame i: s1; s2;". An upTo past the last step lists all steps.
std::string replay(const std::string& name, const std::string& qml,
                   const std::vector<std::vector<std::string>>& steps, size_t upTo)
{
    std::string text = name + "\n" + qml;
    for (size_t i = 0; i <= upTo && i < steps.size(); ++i) {
        text += "frame " + std::to_string(i) + ":";
        for (const std::string& statement : steps[i])
            text += " " + statement + ";";
        text += "\n";
    }
    return text;
}

// Draws the scene with its changes retained and visited: every frame must agree, and the frame drawn
// after a step's without changes must show the same, unless a timer started in the step
// fires in it. A change that shows a frame late shows there.
::testing::AssertionResult sameRetainedAsVisited(const std::string& name, const std::string& qml,
                                                 const std::vector<std::vector<std::string>>& steps)
{
    // Drawn first with retention on.
    const std::vector<QImage> retained = drawRun(qml, steps, true);
    // The same scene and changes with every node visited, from a fresh load.
    const std::vector<QImage> visited = drawRun(qml, steps, false);
    // Each run yields exactly two frames a step when it loaded; fewer means one of the loads
    // failed.
    if (retained.size() != steps.size() * 2 || visited.size() != steps.size() * 2)
        return ::testing::AssertionFailure() << "the scene did not load\n" << replay(name, qml, steps, 0);
    // Compares step by step, and stops at the first step that differs.
    for (size_t i = 0; i < steps.size(); ++i) {
        for (size_t again = 0; again < 2; ++again) {
            // Frame 2 * i + again: the step's first frame and the frame drawn again after it.
            const auto same = samePicture(retained[2 * i + again], visited[2 * i + again]);
            if (!same)
                return ::testing::AssertionFailure()
                       << "frame " << i << (again ? " drawn again: " : ": ") << same.message() << "\n"
                       << replay(name, qml, steps, i);
        }
        // Only the change "t<k>.restart()" contains "restart"; its timer fires within the frames,
        // so the frame drawn again can rightly differ.
        const bool started = std::any_of(steps[i].begin(), steps[i].end(), [](const std::string& statement) {
            return statement.find("restart") != std::string::npos;
        });
        // Compares the visited frames only: the retained ones already match them.
        const auto settled = samePicture(visited[2 * i], visited[2 * i + 1]);
        // A difference without a restarted timer means something the step changed reached the
        // screen a frame late.
        if (!started && !settled)
            return ::testing::AssertionFailure()
                   << "frame " << i << " drawn again: " << settled.message() << "\n"
                   << replay(name, qml, steps, i);
    }
    // Every frame of both runs agreed.
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameRetainedAsVisited(unsigned seed, int frameCount)
{
    // The generator's scene and changes both come from this seed.
    StaleScene scene(seed);
    // Made before any change(), which picks from the items the scene made.
    const std::string qml = scene.qml();
    // A second generator decides how many statements each step has and which are ticks; for seed 1
    // it starts from 7920.
    std::mt19937 random(seed * 7919u + 1u);
    // frameCount steps, each empty until filled below.
    std::vector<std::vector<std::string>> steps{size_t(frameCount)};
    for (auto& statements : steps) {
        // Zero to three statements a step; about one in five is a tick, the rest come from the
        // scene's change().
        for (int i = 0, count = int(random() % 4); i < count; ++i)
            statements.push_back(random() % 5 == 0 ? kTick : scene.change());
    }
    // The name a failure prints, for replaying with ZANTH_STALE_DRAWING_SEED.
    return sameRetainedAsVisited("seed " + std::to_string(seed), qml, steps);
}

// The seeds to run: ZANTH_STALE_DRAWING_SEED=<seed> replays one, ZANTH_STALE_DRAWING_SEEDS=<count> runs that
// many from the first (or from 1).
std::pair<unsigned, unsigned> seedRange()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number.
    const int first = qEnvironmentVariableIntValue("ZANTH_STALE_DRAWING_SEED");
    // Read the same way: 0 when unset or not a number.
    const int count = qEnvironmentVariableIntValue("ZANTH_STALE_DRAWING_SEEDS");
    // A first seed of zero or less counts as unset, starting at 1.
    const unsigned from = first > 0 ? unsigned(first) : 1u;
    // Nothing set gives 1 to 6; SEED=42 alone gives only 42; SEEDS=100 gives 1 to 100; SEED=42 and
    // SEEDS=10 give 42 to 51.
    return {from, from + (count > 0 ? unsigned(count) : first > 0 ? 1u : 6u)};
}

// Seeds once found drawn stale, run after the first ones when no seed is asked for.
const unsigned kSeedsOnceStale[] = {
    // An item destroyed by a handler that another item's end set off (through the positioner both were
    // in) showed a frame late.
    75344,
};

// The seeds of seedRange in order, and after them the kept seeds when neither variable is set;
// with nothing set that is 1 to 6, then 75344.
std::vector<unsigned> seedsToRun()
{
    // The range is half open: to is never run.
    const auto [from, to] = seedRange();
    // The order is the order of the runs.
    std::vector<unsigned> seeds;
    for (unsigned seed = from; seed < to; ++seed)
        seeds.push_back(seed);
    // Checks only whether a variable is set, so setting one to 0 still leaves out the kept seeds.
    if (!qEnvironmentVariableIsSet("ZANTH_STALE_DRAWING_SEED") &&
        !qEnvironmentVariableIsSet("ZANTH_STALE_DRAWING_SEEDS"))
        seeds.insert(seeds.end(), std::begin(kSeedsOnceStale), std::end(kSeedsOnceStale));
    // Seeds may repeat if a kept seed lies in the asked range.
    return seeds;
}

} // namespace

// Forty steps for every seed: eighty frames drawn twice, once retained and once visited.
TEST(StaleDrawing, randomScenesChangedFromHandlersLookTheSameRetainedAsVisitedInEveryFrame)
{
    // The images the generated Image, MultiResolutionImage and BackgroundImage items load.
    writeDiscAndQuarters(engine->folder() + "/qml");
    // The sheet the sprite kinds load.
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    // The texture the Particle kind loads.
    benchmarkscenes::writeParticleImage(engine->folder() + "/qml");
    // drawRun leaves retention off after each visited run; this turns it back on at the end.
    const RetentionBackOn backOn;
    for (const unsigned seed : seedsToRun()) {
        // Printed before the seed runs, so a crash or hang shows which seed it was.
        fprintf(stderr, "stale drawing seed %u\n", seed);
        // EXPECT, not ASSERT, so the seeds after a failing one still run.
        EXPECT_TRUE(sameRetainedAsVisited(seed, 40));
    }
}

// Scenes once found drawn stale, by the generator or in a game, each small and with its changes frame by
// frame.
struct FixedScene
{
    // Printed at the head of a failure.
    const char* name;
    // The scene's body, put after kFixedHead and closed with "}" by the test.
    const char* qml;
    // One list of statements per frame pair; an empty list draws both frames without changes.
    std::vector<std::vector<std::string>> steps;
};

// Opens the window but does not close it; the model has two rows, and the fixed scenes share the
// background.
const char* const kFixedHead =
    "import QtQuick 2.15\nimport Zanth 1.0\n"
    "GameWindow { width: 200; height: 150; displayFpsEnabled: false\n"
    "    ListModel { id: model; ListElement { c: \"red\" } ListElement { c: \"teal\" } }\n"
    "    Rectangle { anchors.fill: parent; color: \"#203040\" }\n";

// Each scene is drawn retained and visited by sameRetainedAsVisited, as the generated ones are.
const FixedScene kFixedScenes[] = {
    // The container's batch is drawn before the sprite's node is visited: its quad came from the sprite's
    // place in the frame before.
    {"a sprite moved after the batch container declared before it",
     "SpriteBatchContainer { }\n"
     "SpriteSequence { id: seq; x: 40; y: 40; translateToCenterAnchor: false; running: false\n"
     "    Sprite { source: \"sheet.png\"; frameWidth: 24; frameHeight: 24; frameCount: 8 } }\n",
     {{}, {"seq.x = 100"}, {"seq.y = 90"}, {}}},
    // The column's move makes the view lay itself out again, which puts back a scroll beyond its end.
    {"a list view scrolled past its end, moved by the column it is in",
     "Column { x: 43; y: 7\n"
     "    Rectangle { id: above; width: 20; height: 30; color: \"blue\" }\n"
     "    ListView { id: list; width: 40; height: 20; clip: true; model: model\n"
     "        delegate: Rectangle { width: 40; height: 8; color: model.c } } }\n",
     {{}, {"list.contentY = 6"}, {}, {"above.height = 10"}, {}}},
    // Not visited while faded out, the sprite kept its place from before the move and was shown there again
    // (until the other sprite of its sheet made the retained frame draw it anew).
    {"a sprite of a sheet moved while faded out and shown again",
     "SingleSpriteFromSpriteSheet { id: other; x: 96; y: 44; translateToCenterAnchor: false\n"
     "    spriteSheetSource: \"sheet.png\"; frameWidth: 24; frameHeight: 24; startFrameColumn: 3 }\n"
     "SingleSpriteFromSpriteSheet { id: cell; x: 9; y: 9; translateToCenterAnchor: false\n"
     "    spriteSheetSource: \"sheet.png\"; frameWidth: 24; frameHeight: 24; startFrameColumn: 7 }\n",
     {{"cell.opacity = 0"}, {"cell.x = 135"}, {"cell.opacity = 0.7"}, {"other.visible = false"}}},
};

// The fixed scenes load the disc, the quarters and the sheet, so no particle texture is written.
TEST(StaleDrawing, scenesOnceDrawnStaleLookTheSameRetainedAsVisitedInEveryFrame)
{
    writeDiscAndQuarters(engine->folder() + "/qml");
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    // Turns retention back on after the visited runs of each scene.
    const RetentionBackOn backOn;
    // Each scene's failure names it and lists its steps.
    for (const FixedScene& scene : kFixedScenes)
        EXPECT_TRUE(
            sameRetainedAsVisited(scene.name, std::string(kFixedHead) + scene.qml + "}\n", scene.steps));
}

// An item moved out from under the item declared around it, which then goes under it: each is the other's
// child, one as declared and one as shown.
TEST(StaleDrawing, anItemShownUnderTheItemDeclaredInsideItIsDrawnThere)
{
    // Retention is switched below, and this turns it back on when the test ends.
    const RetentionBackOn backOn;
    // inner is declared inside outer, and the lime rectangle is declared inside an item but
    // parented to the window's parent.
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { id: win; width: 100; height: 80; displayFpsEnabled: false
    Rectangle { anchors.fill: parent; color: "black" }
    Rectangle { id: outer; x: 10; width: 20; height: 20; color: "red"
        Rectangle { id: inner; objectName: "inner"; x: 40; width: 20; height: 20; color: "blue" } }
    function swap() { inner.parent = parent; outer.parent = inner; outer.y = 30 }
    Rectangle { id: gone; x: 70; width: 10; height: 10; color: "red"
        Rectangle { id: holder; width: 10; height: 10; color: "red" } }
    function unshow() { holder.parent = null; gone.parent = holder }
    Item { x: 70; y: 60
        Rectangle { parent: win.parent; x: 80; y: 70; width: 10; height: 10; color: "lime" } }
})");
    // Without a root the method calls below would have nothing to call on.
    ASSERT_NE(root, nullptr);
    // Makes inner the window's child at 40, 0, and outer inner's child at 10, 30 in inner, which
    // is 50, 30 in the window.
    QMetaObject::invokeMethod(root, "swap");
    // The same with an item that is shown nowhere: neither shows.
    QMetaObject::invokeMethod(root, "unshow");
    // The same loaded scene is drawn in both modes.
    for (const bool retained : {true, false}) {
        // Set before the frames, so both frames are drawn in this mode.
        ZTRenderer::sharedRenderer()->setRetentionEnabled(retained);
        // Two frames, so the swap has reached the drawing.
        engine->stepFrames(2);
        // inner at 40, 0 in the window, outer 10, 30 below it.
        EXPECT_EQ(engine->pixel(45, 5), QColor("blue")) << retained;
        // Outer at 50, 30 in the window covers 55, 35.
        EXPECT_EQ(engine->pixel(55, 35), QColor("red")) << retained;
        // Outer's old place at 10, 0 must be clear: only the background shows.
        EXPECT_EQ(engine->pixel(15, 5), QColor("black")) << retained;
        // gone's old place at 70, 0 must show only the background.
        EXPECT_EQ(engine->pixel(75, 5), QColor("black")) << retained;
        // Declared inside an item but shown by the window itself.
        EXPECT_EQ(engine->pixel(85, 75), QColor("lime")) << retained;
    }
}

// The engine's own moving items (sprite sequences, Qt Quick's animated sprites, particles, bodies of a
// physics world) and what games run beside them (animations that take time, canvases and lines drawn anew,
// counters, shots that end themselves, the game paused) paused, stopped, hidden, faded, moved and clipped
// through their ancestors while they run: a frame drawn retained right after shows what every node visited
// shows. Both in one run: bodies and animations started mid-game need not repeat alike across loads.
TEST(StaleDrawing, runningSpritesAndParticlesChangedAtRandomLookTheSameRetainedAsVisited)
{
    // The folder the scene's images are loaded from.
    const QString folder = engine->folder() + "/qml";
    // The sheet the sprite sequences and the animated sprite load.
    benchmarkscenes::writeSpriteSheet(folder);
    // The texture the particle emitter loads.
    benchmarkscenes::writeParticleImage(folder);
    // Retention is switched off for each visited frame below.
    const RetentionBackOn backOn;
    // One scene holds every kind changed below, and the physics world's gravity points upward in
    // y.
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { id: win; width: 240; height: 180; displayFpsEnabled: false
    Rectangle { anchors.fill: parent; color: "#202040" }
    Item { id: group; x: 20; y: 20; width: 120; height: 100
        SpriteSequence { id: s1; translateToCenterAnchor: false; running: true
            Sprite { name: "spin"; source: "sheet.png"; frameCount: 8; frameWidth: 24; frameHeight: 24
                frameRate: 10 } }
        AnimatedSprite { id: a1; x: 40; source: "sheet.png"; frameCount: 8; frameWidth: 24; frameHeight: 24
            frameRate: 12 }
        Particle { id: p1; x: 60; y: 60; autoStart: true; textureFileName: "particle32.png"; maxParticles: 40
            particleLifespan: 0.5; speed: 60; angleVariance: 180; startParticleSize: 10; finishParticleSize: 4
            startColor: "white"; finishColor: "orange" }
        Rectangle { id: r1; x: 10; y: 70; width: 30; height: 10; color: "red" } }
    Item { id: other; x: 130; y: 60; width: 60; height: 60; clip: true
        SpriteSequence { id: s2; x: 40; translateToCenterAnchor: false; running: true
            Sprite { name: "spin"; source: "sheet.png"; frameCount: 8; frameWidth: 24; frameHeight: 24
                frameRate: 8 } } }
    property bool paused: false
    EntityManager { id: entityManager }
    PhysicsWorld { id: world; gravity: Qt.point(0, -10) }
    EntityBase { entityType: "ground"; y: 170; width: 240; height: 10
        Rectangle { anchors.fill: parent; color: "green" } BoxCollider { bodyType: Body.Static } }
    EntityBase { id: ball; entityType: "ball"; x: 150; width: 12; height: 12
        Rectangle { anchors.fill: parent; radius: 6; color: "gold" }
        CircleCollider { radius: 6; density: 1 } }
    Rectangle { id: glide; y: 150; width: 20; height: 10; color: "cyan"
        Behavior on x { NumberAnimation { duration: 300 } }
        Behavior on opacity { NumberAnimation { duration: 200 } } }
    Rectangle { id: box; x: 200; y: 10; width: 16; height: 16; color: "pink"
        states: State { name: "big"
            PropertyChanges { target: box; width: 30; rotation: 45; color: "purple" } }
        transitions: Transition { NumberAnimation { properties: "width,rotation"; duration: 300 }
            ColorAnimation { duration: 300 } } }
    Clipping { id: clip; x: 150; y: 120; width: 40; height: 30 }
    Canvas { id: canvas; x: 10; y: 130; width: 40; height: 20; property int k: 0
        onPaint: { const c = getContext("2d"); c.fillStyle = "#604020"; c.fillRect(0, 0, width, height)
            c.fillStyle = "white"; c.fillRect(k % 32, 4, 8, 8) } }
    LineItem { id: line; x: 60; y: 130; color: "red"; lineWidth: 2
        points: [Qt.point(0, 0), Qt.point(30, 10)] }
    Text { id: score; x: 4; y: 4; text: "Score"; color: "white"; font.pixelSize: 10 }
    Component { id: shot; Rectangle { id: s; width: 6; height: 3; color: "white"
        NumberAnimation on x { to: 240; duration: 400; onStopped: s.destroy() } } }
})");
    // Without a root the changes would have no context.
    ASSERT_NE(root, nullptr);
    // Twenty-nine changes, most of them toggles or steps round a cycle, so drawing the same one
    // again goes on changing the scene; shot makes a rectangle that destroys itself when its
    // animation stops.
    static const char* const kChanges[] = {"s1.running = !s1.running",
                                           "s1.visible = !s1.visible",
                                           "group.opacity = 0",
                                           "group.opacity = 0.5",
                                           "group.opacity = 1",
                                           "group.visible = !group.visible",
                                           "group.x = 10 + (group.x + 17) % 60",
                                           "p1.running = !p1.running",
                                           "p1.visible = !p1.visible",
                                           "a1.paused = !a1.paused",
                                           "a1.running = !a1.running",
                                           "a1.visible = !a1.visible",
                                           "other.clip = !other.clip",
                                           "s2.parent = s2.parent === other ? group : other",
                                           "s1.z = 2 - s1.z",
                                           "r1.z = 1 - r1.z",
                                           "s2.x = (s2.x + 13) % 70",
                                           "other.rotation = (other.rotation + 30) % 90",
                                           "world.running = !world.running",
                                           "ball.y = 0",
                                           "glide.x = (glide.x + 70) % 200",
                                           "glide.opacity = glide.opacity > 0.5 ? 0.3 : 1",
                                           "box.state = box.state ? '' : 'big'",
                                           "paused ? system.resumeGameForObject(win) : "
                                           "system.pauseGameForObject(win); paused = !paused",
                                           "p1.parent = p1.parent === clip ? group : clip",
                                           "canvas.k += 5; canvas.requestPaint()",
                                           "line.points = [Qt.point(0, group.x % 20), Qt.point(30, 10)]",
                                           "score.text = 'Score ' + group.x",
                                           "shot.createObject(group, {y: group.x % 90})"};
    // A fixed seed: the changes repeat from run to run.
    std::mt19937 random(7);
    // Named in a failure; "nothing" until the first change is made.
    std::string last = "nothing";
    // Ninety steps, each ending with a retained frame compared with a visited one.
    for (int step = 0; step < 90; ++step) {
        // Zero to two changes a step.
        for (int i = 0, count = int(random() % 3); i < count; ++i) {
            // The index is taken modulo the array's length, so it never leaves the table.
            last = kChanges[random() % (sizeof kChanges / sizeof *kChanges)];
            // Errors are ignored: a change may name an item that is gone, and the step goes on.
            QQmlExpression(qmlContext(root), root, QString::fromStdString(last)).evaluate();
        }
        // Retention on for the frames that let time pass.
        ZTRenderer::sharedRenderer()->setRetentionEnabled(true);
        // Game time for the bodies and the animations that take it.
        ZTScheduler::sharedScheduler()->tick(0.05f);
        // One or two frames in which the changes and the time are drawn.
        engine->stepFrames(1 + int(random() % 2));
        // The retained frame to compare lets no time pass.
        ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
        engine->stepFrames(1);
        // What retention drew after the step.
        const QImage retained = engine->grabWindow();
        // The next frame visits every node.
        ZTRenderer::sharedRenderer()->setRetentionEnabled(false);
        // No time passes, so nothing may move between the two frames.
        ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
        // One visited frame, grabbed below for the comparison.
        engine->stepFrames(1);
        // ASSERT stops at the first step that differs, naming the last change made.
        ASSERT_TRUE(samePicture(retained, engine->grabWindow())) << "step " << step << " after " << last;
    }
}

// A resize draws its frame at once, with the layout the new size gives: nothing of the old one may stay.
TEST(StaleDrawing, aResizedWindowShowsItsNewLayoutAsEveryNodeVisitedDrawsIt)
{
    // The scene's Image loads the disc.
    writeDiscAndQuarters(engine->folder() + "/qml");
    // Retention is switched off for the comparison frames below.
    const RetentionBackOn backOn;
    // Loaded shown, since the resize goes through the desktop window.
    QQuickItem* root = engine->loadShown(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { id: win; width: 200; height: 150; displayFpsEnabled: false
    Rectangle { anchors.fill: parent; color: "#203040" }
    Rectangle { width: win.width / 2; height: 10; y: win.height - 20; color: "red"; radius: 3 }
    Text { anchors.right: parent.right; text: "Width " + win.width; color: "white"; font.pixelSize: 12 }
    Image { x: win.width - 40; y: 40; source: "disc.png" }
    Column { x: 10; y: 30; spacing: 2
        Repeater { model: Math.round(win.height / 40)
            Rectangle { width: 20 + index * 5; height: 6; color: "gold" } } }
    Item { id: holder; x: 60; y: 60; width: 40; height: 40; clip: true
        Rectangle { width: 60; height: 60; color: "cyan"; x: win.width > 250 ? -20 : 0 } }
    onWidthChanged: holder.visible = width < 300
})");
    // The window handle below needs the scene shown.
    ASSERT_NE(root, nullptr);
    // The window handle the resizes are made on.
    GLFWwindow* window = DesktopGLView::sharedDesktopGLView()->window()->handle();
    // Visited first, then retained: each mode resizes through the same four sizes.
    for (const bool retained : {false, true}) {
        // Four sizes that change the layout: at 320 by 200 the red bar is 160 wide, the repeater
        // makes 5 rows and the cyan rectangle moves to -20; at 400 by 300 the holder is hidden;
        // the last size is the one loaded.
        for (const QSize size : {QSize(320, 200), QSize(160, 120), QSize(400, 300), QSize(200, 150)}) {
            // Set again at each size, since the comparison below turns it off.
            ZTRenderer::sharedRenderer()->setRetentionEnabled(retained);
            // Two frames in this mode before the resize.
            engine->stepFrames(2);
            // Resizes the window through the window system, not through the item.
            glfwSetWindowSize(window, size.width(), size.height());
            // The window system's events are handled as the run loop handles them, until the resize is seen.
            ASSERT_TRUE(waitUntil(
                [&] {
                    // Handles the window system's events, the resize among them.
                    glfwPollEvents();
                    // Waits for both the root's width and the drawn frame's size to follow the
                    // resize.
                    return root->width() == size.width() && engine->grabWindow().size() == size;
                },
                20))
                << size.width();
            // The frame the resize drew, in the mode under test.
            const QImage resized = engine->grabWindow();
            // The frame to compare with visits every node.
            ZTRenderer::sharedRenderer()->setRetentionEnabled(false);
            // No time passes between the two frames.
            ZTDirector::sharedDirector()->setNextDeltaTimeZero(true);
            // One visited frame, grabbed below for the comparison.
            engine->stepFrames(1);
            // Any part of the old layout still shown makes the two frames differ.
            EXPECT_TRUE(samePicture(resized, engine->grabWindow()))
                << "the frame the resize to " << size.width() << " drew, retained " << retained;
        }
    }
}

// A change made while the game runs (a text or text input scaled from elsewhere: by an ancestor's scale or
// transform, a scene's content scaling, a new parent; a sprite's sheet cell or frame) shows as the same scene
// loaded with it from the start shows it; so does a sprite in or beside a sprite batch container.
struct ChangedAsLoadedCase
{
    // Printed with a failure.
    const char* name;
    // The scene loaded first and changed after its first frames.
    const char* changed;
    // The statement evaluated in the changed scene's root context; it can hold several statements.
    const char* change;
    // The same scene with the change declared from the start, drawn as the picture to match.
    const char* loaded;
};

// The text most cases change; its id label lets a change reparent or turn it, and is unused in the
// loaded forms.
#define ZT_EMBER "Text { id: label; text: \"Ember\"; font.pixelSize: 10; color: \"white\" }"
// A sprite at 100, 80 from the named sheet; string literals joined by the compiler make "held.png"
// the source.
#define ZT_BATCHED(sheet)                                                                                    \
    "SpriteSequence { x: 100; y: 80; translateToCenterAnchor: false; running: false\n"                       \
    "    Sprite { source: \"" sheet "\"; frameWidth: 24; frameHeight: 24; frameCount: 8 } }"
// Each row is loaded both ways, and the changed form must draw as the loaded form.
const ChangedAsLoadedCase kChangedAsLoaded[] = {
    {"an ancestor scaled up", "Item { id: holder; transformOrigin: Item.TopLeft; " ZT_EMBER " }",
     "holder.scale = 3", "Item { transformOrigin: Item.TopLeft; scale: 3; " ZT_EMBER " }"},
    {"an ancestor scaled down", "Item { id: holder; transformOrigin: Item.TopLeft; scale: 3; " ZT_EMBER " }",
     "holder.scale = 1", "Item { " ZT_EMBER " }"},
    {"an ancestor's scale transform",
     "Item { transform: Scale { id: holder; xScale: 1; yScale: 1 } " ZT_EMBER " }",
     "holder.xScale = 2.5; holder.yScale = 2.5",
     "Item { transform: Scale { xScale: 2.5; yScale: 2.5 } " ZT_EMBER " }"},
    {"a scene scaled by a new size", "Scene { id: holder; width: 200; height: 150; " ZT_EMBER " }",
     "holder.width = 80; holder.height = 60", "Scene { width: 80; height: 60; " ZT_EMBER " }"},
    {"moved into a scaled item",
     "Item { id: big; transformOrigin: Item.TopLeft; scale: 2 } Item { " ZT_EMBER " }", "label.parent = big",
     "Item { transformOrigin: Item.TopLeft; scale: 2; " ZT_EMBER " }"},
    {"a text input's ancestor scaled up",
     "Item { id: holder; transformOrigin: Item.TopLeft\n"
     "    TextInputZanth { width: 80; height: 20; text: \"Ember\"; color: \"white\"; font.pixelSize: 10 } }",
     "holder.scale = 3",
     "Item { transformOrigin: Item.TopLeft; scale: 3\n"
     "    TextInputZanth { width: 80; height: 20; text: \"Ember\"; color: \"white\"; font.pixelSize: 10 } }"},
    {"a drawn ancestor scaled and turned at once",
     "Rectangle { id: holder; x: 60; y: 40; width: 4; height: 4; color: \"red\"; " ZT_EMBER " }",
     "holder.scale = 2; holder.rotation = 30",
     "Rectangle { x: 60; y: 40; width: 4; height: 4; color: \"red\"; scale: 2; rotation: 30; " ZT_EMBER " }"},
    {"a drawn ancestor turned, then scaled",
     "Rectangle { id: holder; x: 60; y: 40; width: 4; height: 4; color: \"red\"; " ZT_EMBER " }",
     "holder.rotation = 30; holder.scale = 2",
     "Rectangle { x: 60; y: 40; width: 4; height: 4; color: \"red\"; scale: 2; rotation: 30; " ZT_EMBER " }"},
    {"a text turned under a stretched item",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 } " ZT_EMBER " }", "label.rotation = 45",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 }\n"
     "    Text { text: \"Ember\"; font.pixelSize: 10; color: \"white\"; rotation: 45 } }"},
    {"a drawn ancestor turned under a stretched item",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 }\n"
     "    Rectangle { id: holder; width: 4; height: 4; color: \"red\"; " ZT_EMBER " } }",
     "holder.rotation = 45",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 }\n"
     "    Rectangle { rotation: 45; width: 4; height: 4; color: \"red\"; " ZT_EMBER " } }"},
    {"a text turned with a stretch of its own",
     "Item { x: 60; y: 60; Text { id: label; text: \"Ember\"; font.pixelSize: 10; color: \"white\"\n"
     "    transform: Scale { xScale: 1; yScale: 3 } } }",
     "label.rotation = 45",
     "Item { x: 60; y: 60; Text { text: \"Ember\"; font.pixelSize: 10; color: \"white\"; rotation: 45\n"
     "    transform: Scale { xScale: 1; yScale: 3 } } }"},
    {"a text input's drawn ancestor turned under a stretched item",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 }\n"
     "    Rectangle { id: holder; width: 4; height: 4; color: \"red\"\n"
     "    TextInputZanth { width: 80; height: 20; text: \"Ember\"; color: \"white\"; font.pixelSize: 10 } } }",
     "holder.rotation = 45",
     "Item { x: 60; y: 60; transform: Scale { xScale: 1; yScale: 3 }\n"
     "    Rectangle { rotation: 45; width: 4; height: 4; color: \"red\"\n"
     "    TextInputZanth { width: 80; height: 20; text: \"Ember\"; color: \"white\"; font.pixelSize: 10 } } }"},
    {"a sprite's sheet cell picked",
     "SingleSpriteFromSpriteSheet { id: cell; translateToCenterAnchor: false\n"
     "    spriteSheetSource: \"sheet.png\"; frameWidth: 24; frameHeight: 24; startFrameColumn: 2 }",
     "cell.startFrameColumn = 5",
     "SingleSpriteFromSpriteSheet { translateToCenterAnchor: false; spriteSheetSource: \"sheet.png\"; "
     "frameWidth: 24; frameHeight: 24; startFrameColumn: 5 }"},
    // The container's node cancels where the scene shows, which the new size moved; without a container
    // the sprite shows where it belongs. A sheet of its own: a batch the scene has already is not the
    // container's.
    {"a sprite in a batch container, its scene resized",
     "Scene { id: holder; width: 200; height: 150; SpriteBatchContainer { }\n" ZT_BATCHED("held.png") " }",
     "holder.width = 160", "Scene { width: 160; height: 150\n" ZT_BATCHED("sheet.png") " }"},
    // Loaded after the scene with the batch of its sheet, which stays the scene's: drawn before the items
    // loaded since, it was hidden under them.
    {"a sprite beside a batch container, loaded after a scene with its sheet",
     "SpriteBatchContainer { }\nSpriteSequence { id: seq; x: 60; y: 80; translateToCenterAnchor: false\n"
     "    running: false; Sprite { source: \"sheet.png\"; frameWidth: 24; frameHeight: 24; frameCount: 8 } }",
     "seq.x = 100", ZT_BATCHED("sheet.png")},
    {"a sprite's frame, declared or picked",
     "SpriteSequence { translateToCenterAnchor: false; running: false\n"
     "    Sprite { id: cell; source: \"sheet.png\"; frameWidth: 24; frameHeight: 24; frameCount: 8 } }",
     "cell.frameNumber = 3",
     "SpriteSequence { translateToCenterAnchor: false; running: false\n"
     "    Sprite { source: \"sheet.png\"; frameWidth: 24; frameHeight: 24; frameCount: 8; frameNumber: 3 } "
     "}"},
};
#undef ZT_EMBER
#undef ZT_BATCHED

// Every row loads its scene twice in the same engine, loaded form first.
TEST(StaleDrawing, aChangeMadeWhileTheGameRunsLooksAsTheSceneLoadedWithIt)
{
    // The sheet most sprite rows load.
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    // The same pixels under another name, so it counts as a sheet of its own.
    QFile::copy(engine->folder() + "/qml/sheet.png", engine->folder() + "/qml/held.png");
    // Restores retention after the test.
    const RetentionBackOn backOn;
    // Each row is compared with its own loaded picture.
    for (const ChangedAsLoadedCase& row : kChangedAsLoaded) {
        // Wraps a row's body in a window with a black background, the same for both forms.
        auto scene = [](const char* body) {
            return QByteArray("import QtQuick 2.15\nimport Zanth 1.0\n"
                              "GameWindow { width: 200; height: 150; displayFpsEnabled: false\n"
                              "    Rectangle { anchors.fill: parent; color: \"black\" }\n    ") +
                   body + "\n}\n";
        };
        // The picture to match, from the scene declared with the change.
        QQuickItem* root = engine->load(scene(row.loaded));
        // Stops the test if the loaded form does not load.
        ASSERT_NE(root, nullptr);
        // Two frames, so the picture is fully drawn.
        engine->stepFrames(2);
        // Grabbed before the changed form replaces the scene.
        const QImage loaded = engine->grabWindow();
        // Loading replaces the scene the picture came from.
        root = engine->load(scene(row.changed));
        // Stops the test if the changed form does not load.
        ASSERT_NE(root, nullptr);
        // Drawn first, so the change is made in a game that has already drawn.
        engine->stepFrames(2);
        // Evaluated in the root's context, so the ids of the changed form resolve.
        QQmlExpression(qmlContext(root), root, row.change).evaluate();
        // Two frames, so the change has reached the drawing.
        engine->stepFrames(2);
        // A difference means the change drew otherwise than loading with it.
        EXPECT_TRUE(samePicture(loaded, engine->grabWindow())) << row.name;
    }
}

// A still scene leaves a container's sprites unmarked: a sprite marked as moved has its batch rewrite and
// upload its quad at every draw, every sprite of every batch in every frame.
TEST(StaleDrawing, aStillBatchContainerRewritesNoQuadOfItsSprites)
{
    // The sheet the sprite sequence loads.
    benchmarkscenes::writeSpriteSheet(engine->folder() + "/qml");
    // Restores retention after the test.
    const RetentionBackOn backOn;
    // A batch container and one still sprite, which never move.
    QQuickItem* root = engine->load(R"(import QtQuick 2.15
import Zanth 1.0
GameWindow { width: 100; height: 80; displayFpsEnabled: false
    SpriteBatchContainer { }
    SpriteSequence { objectName: "seq"; x: 30; y: 20; translateToCenterAnchor: false; running: false
        Sprite { source: "sheet.png"; frameWidth: 24; frameHeight: 24; frameCount: 8 } }
})");
    // Without a root the sequence cannot be found.
    ASSERT_NE(root, nullptr);
    // Found by its objectName.
    auto* seq = root->findChild<QQuickItem*>("seq");
    // Without the sequence there is no node to check.
    ASSERT_NE(seq, nullptr);
    // Three frames, so any marking from the load has had frames to clear.
    engine->stepFrames(3);
    // The engine node made for the sequence item.
    ZTNode* node = engine->wrapper().getNodeFromObject(seq);
    // The sequence's node must hold exactly one child, the sprite checked below.
    ASSERT_TRUE(node && node->getChildrenCount() == 1);
    // The sprite's node, the only child of the sequence's node.
    auto* sprite = static_cast<ZTNode*>(node->getChildren()->objectAtIndex(0));
    // After frames of a still scene the sprite must not be marked as moved.
    EXPECT_FALSE(sprite->isAncestorDirty());
}
