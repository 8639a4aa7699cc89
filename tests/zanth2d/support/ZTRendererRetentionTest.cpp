// Frames drawn with the renderer's retention on, where subtrees that did not change are drawn from the quads
// they queued before instead of being visited, must be the frames drawn with every node visited, to the
// pixel. A seeded generator builds a scene of every kind of node (containers, sprites, colour layers,
// gradients, labels, a batch node, a clipping node, a node that draws with GL itself, one turned by an
// action) and changes it at random: moves, turns, scales, skews, cameras, new orders, hides, removals and
// additions, colours, opacities, textures, flips, blend functions, texts, sizes. After each change one frame
// is drawn with retention on and the same state again with it off.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DirectorWindow.h"
#include "GuiApplication.h"
#include "SeedRuns.h"
#include "SelfDrawnSquare.h"
#include "ZTCamera.h"
#include "actions/ZTActionInterval.h"
#include "cocoa/ZTArray.h"
#include "label_nodes/ZTLabelTTF.h"
#include "layers_scenes_transitions_nodes/ZTLayerColor.h"
#include "layers_scenes_transitions_nodes/ZTLayerGradient.h"
#include "layers_scenes_transitions_nodes/ZTScene.h"
#include "misc_nodes/ZTClipNode.h"
#include "sprite_nodes/ZTSprite.h"
#include "sprite_nodes/ZTSpriteBatchNode.h"
#include "support/ZTRenderer.h"
#include "textures/ZTTexture2D.h"

using namespace zanth2d;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A 16 x 16 texture of four coloured quarters with a see-through corner, so that rects, flips and blending
// show. Autoreleased.
ZTTexture2D* quartersTexture(int seed)
{
    std::vector<unsigned char> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &pixels[size_t(y * 16 + x) * 4];
            const int quarter = (x / 8) + 2 * (y / 8);
            p[0] = static_cast<unsigned char>((quarter * 70 + seed * 50) % 256);
            p[1] = static_cast<unsigned char>((quarter * 110 + seed * 30) % 256);
            p[2] = static_cast<unsigned char>((x * 16 + seed * 90) % 256);
            p[3] = quarter == 3 ? 96 : 255;
            // Premultiplied, as the scene graph's images are.
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<unsigned char>(p[c] * p[3] / 255);
            }
        }
    }
    auto* texture = new ZTTexture2D();
    texture->initWithData(pixels.data(), kZTTexture2DPixelFormat_RGBA8888, 16, 16, ZTSize(16, 16));
    texture->autorelease();
    return texture;
}

std::vector<unsigned char> readFrame()
{
    std::vector<unsigned char> rgb(size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

::testing::AssertionResult sameFrame(const std::vector<unsigned char>& retained,
                                     const std::vector<unsigned char>& visited)
{
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < retained.size(); i += 3) {
        if (retained[i] != visited[i] || retained[i + 1] != visited[i + 1] ||
            retained[i + 2] != visited[i + 2]) {
            if (!differing++) {
                first = i / 3;
            }
        }
    }
    if (!differing) {
        return ::testing::AssertionSuccess();
    }
    const size_t at = first * 3;
    return ::testing::AssertionFailure()
           << differing << " pixels differ, first at (" << first % kWidth << ", " << first / kWidth
           << "): retained " << int(retained[at]) << "," << int(retained[at + 1]) << ","
           << int(retained[at + 2]) << " against visited " << int(visited[at]) << "," << int(visited[at + 1])
           << "," << int(visited[at + 2]);
}

// The scene the generator plays with. Every node made is kept (retained) until the end, in the tree or out
// of it, so that a removed subtree can come back.
class RandomScene
{
public:
    explicit RandomScene(unsigned seed) : m_random(seed)
    {
        for (int i = 0; i < 3; ++i) {
            ZTTexture2D* texture = quartersTexture(int(seed) + i);
            texture->retain();
            m_textures.push_back(texture);
        }
        m_scene = ZTScene::node();
        keep(m_scene);
        // The batch node draws sprites of one texture that are its children only.
        m_batch = ZTSpriteBatchNode::batchNodeWithTexture(m_textures[0]);
        m_batch->setPosition(ZTPoint(90, 10));
        for (int i = 0; i < 4; ++i) {
            ZTSprite* sprite = ZTSprite::spriteWithTexture(m_textures[0], ZTRect(0, 0, 12, 12));
            sprite->setPosition(ZTPoint(float(i * 14), float(i * 3)));
            m_batch->addChild(sprite, i);
            m_batched.push_back(sprite);
        }
        m_scene->addChild(m_batch, 1);
        m_clip = new ZTClipNode();
        m_clip->autorelease();
        keep(m_clip);
        m_clip->setClipsToBounds(true);
        m_clip->setPosition(ZTPoint(0, float(kHeight)));
        m_clip->setClippingRegion(20, 20, 80, 60);
        m_scene->addChild(m_clip, 2);
        m_containers.push_back(m_scene);
        // What hangs below the clipping node is clipped.
        m_containers.push_back(m_clip);
        for (int i = 0; i < 40; ++i) {
            ZTNode* parent = pick(m_containers);
            ZTNode* node = makeNode();
            parent->addChild(node, int(m_random() % 5) - 2);
            place(node);
        }
        // A node turned by an action: it changes only in frames where time passes.
        ZTSprite* turning = ZTSprite::spriteWithTexture(m_textures[1]);
        turning->setPosition(ZTPoint(130, 90));
        turning->runAction(ZTRepeatForever::actionWithAction(ZTRotateBy::actionWithDuration(1.0f, 90.0f)));
        keep(turning);
        m_scene->addChild(turning, 3);
    }

    ~RandomScene()
    {
        for (ZTNode* node : m_kept) {
            node->release();
        }
        for (ZTTexture2D* texture : m_textures) {
            texture->release();
        }
    }

    ZTScene* scene() const { return m_scene; }

    // One random change; returns what it did.
    std::string change()
    {
        std::ostringstream done;
        ZTNode* node = pick(m_nodes);
        const int what = int(m_random() % 20);
        done << "change " << what << " of node " << index(node) << ": ";
        switch (what) {
        case 0:
            place(node);
            done << "moved";
            break;
        case 1:
            node->setRotation(float(int(m_random() % 360) - 180));
            done << "turned";
            break;
        case 2:
            node->setScaleX(0.5f + float(m_random() % 4) * 0.5f);
            node->setScaleY(0.5f + float(m_random() % 4) * 0.5f);
            done << "scaled";
            break;
        case 3:
            node->setSkewX(float(int(m_random() % 40) - 20));
            done << "skewed";
            break;
        case 4:
            if (node->getParent()) {
                node->getParent()->reorderChild(node, int(m_random() % 5) - 2);
                done << "reordered";
            }
            break;
        case 5:
            node->setIsVisible(!node->getIsVisible());
            done << (node->getIsVisible() ? "shown" : "hidden");
            break;
        case 6:
            if (node->getParent()) {
                node->removeFromParentAndCleanup(false);
                done << "removed";
            }
            break;
        case 7:
            addSomewhere(node);
            done << "added";
            break;
        case 8:
            addSomewhere(makeNode());
            done << "made";
            break;
        case 9:
            node->setAnchorPoint(ZTPoint(float(m_random() % 3) * 0.5f, float(m_random() % 3) * 0.5f));
            done << "anchored";
            break;
        case 10:
            node->setIsDrawableNode(!node->getIsDrawableNode());
            done << "drawable " << node->getIsDrawableNode();
            break;
        case 11: {
            // A camera looking along z from aside shifts what the node draws, and its eye moves unmarked.
            const float dx = coordinate(9) - 4;
            const float dy = coordinate(9) - 4;
            node->getCamera()->setEyeXYZ(dx, dy, ZTCamera::getZEye());
            node->getCamera()->setCenterXYZ(dx, dy, 0);
            done << "camera";
            break;
        }
        default:
            done << changeKind(node);
            break;
        }
        return done.str();
    }

    // Changes of the batched sprites and of the clipping region, which the generator's nodes do not reach.
    std::string changeSpecial()
    {
        if (m_random() % 2) {
            ZTSprite* sprite = pick(m_batched);
            sprite->setPosition(ZTPoint(coordinate(60), coordinate(30)));
            sprite->setOpacity(GLubyte(m_random() % 256));
            return "batched sprite changed";
        }
        m_clip->setClippingRegion(coordinate(60), coordinate(50), 30 + coordinate(90), 20 + coordinate(60));
        return "clip region changed";
    }

private:
    template <typename T> T* pick(const std::vector<T*>& nodes) { return nodes[m_random() % nodes.size()]; }
    float coordinate(int range) { return float(int(m_random() % unsigned(range))); }
    int index(ZTNode* node) const
    {
        return int(std::find(m_nodes.begin(), m_nodes.end(), node) - m_nodes.begin());
    }
    void keep(ZTNode* node)
    {
        node->retain();
        m_kept.push_back(node);
    }
    bool isBelow(ZTNode* node, ZTNode* ancestor) const
    {
        for (ZTNode* level = node; level; level = level->getParent()) {
            if (level == ancestor) {
                return true;
            }
        }
        return false;
    }

    // Hangs the node (out of the tree first) under a container that is not below it.
    void addSomewhere(ZTNode* node)
    {
        std::vector<ZTNode*> targets;
        for (ZTNode* container : m_containers) {
            if (!isBelow(container, node)) {
                targets.push_back(container);
            }
        }
        if (targets.empty()) {
            return;
        }
        node->removeFromParentAndCleanup(false);
        pick(targets)->addChild(node, int(m_random() % 5) - 2);
        place(node);
    }

    // Somewhere in the window at the top, near its parent's origin below: nested nodes stay in sight.
    void place(ZTNode* node)
    {
        if (node->getParent() == m_scene) {
            node->setPosition(ZTPoint(coordinate(kWidth), coordinate(kHeight)));
        } else if (node->getParent() == m_clip) {
            // The clipping node sits at the window's top left, y down; partly inside its region.
            node->setPosition(ZTPoint(10 + coordinate(100), -10 - coordinate(80)));
        } else {
            node->setPosition(ZTPoint(coordinate(40) - 20, coordinate(40) - 20));
        }
    }

    ZTNode* makeNode()
    {
        ZTNode* node = nullptr;
        const int kind = int(m_random() % 8);
        if (kind <= 1) {
            node = ZTNode::node();
            m_containers.push_back(node);
        } else if (kind <= 3) {
            ZTSprite* sprite = ZTSprite::spriteWithTexture(pick(m_textures));
            sprite->setTextureRect(
                ZTRect(coordinate(8), coordinate(8), 8 + coordinate(8), 8 + coordinate(8)));
            node = sprite;
            m_containers.push_back(node);
        } else if (kind == 4) {
            node = ZTLayerColor::layerWithColorWidthHeight(
                ztColor4B{GLubyte(m_random()), GLubyte(m_random()), GLubyte(m_random()), GLubyte(m_random())},
                4 + coordinate(30), 4 + coordinate(30));
            m_containers.push_back(node);
        } else if (kind == 5) {
            node = ZTLayerGradient::layerWithColor(ztColor4B{255, 0, 0, 255}, ztColor4B{0, 0, 255, 128});
            node->setContentSize(ZTSize(10 + coordinate(20), 10 + coordinate(20)));
        } else if (kind == 6) {
            node = ZTLabelTTF::labelWithString(text().c_str(), "Arial", 10 + coordinate(8));
        } else {
            node = SelfDrawnSquare::square(12, 40, 215, 128);
        }
        keep(node);
        m_nodes.push_back(node);
        return node;
    }

    std::string text()
    {
        static const char* const kWords[] = {"Score", "42", "Level 3", "Go!", "x"};
        return kWords[m_random() % 5];
    }

    // A change of what the node itself draws.
    std::string changeKind(ZTNode* node)
    {
        if (auto* label = dynamic_cast<ZTLabelTTF*>(node)) {
            const std::string words = text();
            label->setString(words.c_str());
            label->setColor(ztColor3B{GLubyte(m_random()), GLubyte(m_random()), 200});
            return "label " + words;
        }
        if (auto* sprite = dynamic_cast<ZTSprite*>(node)) {
            switch (m_random() % 6) {
            case 0:
                sprite->setOpacity(GLubyte(m_random() % 256));
                return "sprite opacity";
            case 1:
                sprite->setColor(ztColor3B{GLubyte(m_random()), GLubyte(m_random()), GLubyte(m_random())});
                return "sprite colour";
            case 2:
                sprite->setTexture(pick(m_textures));
                sprite->setTextureRect(
                    ZTRect(coordinate(8), coordinate(8), 4 + coordinate(12), 4 + coordinate(12)));
                return "sprite texture";
            case 3:
                sprite->setFlipX(!sprite->isFlipX());
                return "sprite flip x";
            case 4:
                sprite->setFlipY(!sprite->isFlipY());
                return "sprite flip y";
            default:
                sprite->setBlendFunc(m_random() % 2 ? ztBlendFunc{GL_SRC_ALPHA, GL_ONE}
                                                    : ztBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
                return "sprite blend";
            }
        }
        if (auto* gradient = dynamic_cast<ZTLayerGradient*>(node)) {
            gradient->setEndColor(ztColor3B{GLubyte(m_random()), GLubyte(m_random()), GLubyte(m_random())});
            gradient->setVector(ZTPoint(float(int(m_random() % 3) - 1), float(int(m_random() % 3) - 1)));
            return "gradient";
        }
        if (auto* layer = dynamic_cast<ZTLayerColor*>(node)) {
            switch (m_random() % 3) {
            case 0:
                layer->setOpacity(GLubyte(m_random() % 256));
                return "layer opacity";
            case 1:
                layer->setColor(ztColor3B{GLubyte(m_random()), GLubyte(m_random()), GLubyte(m_random())});
                return "layer colour";
            default:
                layer->setContentSize(ZTSize(4 + coordinate(40), 4 + coordinate(40)));
                return "layer size";
            }
        }
        if (auto* self = dynamic_cast<SelfDrawnSquare*>(node)) {
            const auto shade = GLubyte(m_random());
            self->setColour(shade, GLubyte(255 - shade), 128);
            return "self-drawn shade";
        }
        node->setVertexZ(float(int(m_random() % 3) - 1));
        return "vertex z";
    }

    std::mt19937 m_random;
    std::vector<ZTTexture2D*> m_textures;
    std::vector<ZTNode*> m_kept;
    std::vector<ZTNode*> m_nodes;
    std::vector<ZTNode*> m_containers;
    std::vector<ZTSprite*> m_batched;
    ZTScene* m_scene = nullptr;
    ZTSpriteBatchNode* m_batch = nullptr;
    ZTClipNode* m_clip = nullptr;
};

// Retention and reordering are on again when a test ends, however it ends.
struct RetentionBackOn
{
    ~RetentionBackOn()
    {
        ZTRenderer::sharedRenderer()->setRetentionEnabled(true);
        ZTRenderer::sharedRenderer()->setReorderingEnabled(true);
    }
};

class RetentionTest : public ::testing::Test
{
protected:
    // Runs the scene (in place of the one running) and draws a frame with it.
    void show(ZTScene* scene)
    {
        if (m_window.director()->getRunningScene()) {
            m_window.director()->replaceScene(scene);
            m_window.frame();
        } else {
            m_window.show(scene);
        }
    }

    // One frame in which no time passes, drawn with retention on or off.
    std::vector<unsigned char> stillFrame(bool retained)
    {
        ZTRenderer::sharedRenderer()->setRetentionEnabled(retained);
        m_window.director()->setNextDeltaTimeZero(true);
        m_window.frame();
        return readFrame();
    }

    DirectorWindow m_window{kWidth, kHeight};
};

} // namespace

TEST_F(RetentionTest, randomChangesDrawTheSameFramesRetainedAsVisited)
{
    const RetentionBackOn backOn;
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    for (const unsigned seed : seedRuns("ZANTH_RETENTION", 3)) {
        RandomScene scene(seed);
        show(scene.scene());
        std::mt19937 random(seed * 7919u);
        unsigned retainedFrames = 0;
        std::vector<std::string> done;
        for (int step = 0; step < 150; ++step) {
            const int changes = int(random() % 4);
            for (int i = 0; i < changes; ++i) {
                done.push_back(random() % 8 ? scene.change() : scene.changeSpecial());
            }
            // Now and then time passes (the action turns its node), or frames go by unchanged.
            if (random() % 4 == 0) {
                renderer->setRetentionEnabled(true);
                m_window.frame();
            }
            if (random() % 4 == 0) {
                stillFrame(true);
            }
            const std::vector<unsigned char> retained = stillFrame(true);
            retainedFrames += renderer->getRetainedSubtrees() > 0;
            const std::vector<unsigned char> visited = stillFrame(false);
            ASSERT_TRUE(sameFrame(retained, visited))
                << "seed " << seed << ", step " << step
                << " after: " << (done.empty() ? std::string("nothing") : done.back()) << " (" << done.size()
                << " changes)";
            // Batches join runs across others they do not meet: the same frame drawn run by run.
            if (step % 5 == 0) {
                renderer->setReorderingEnabled(false);
                const std::vector<unsigned char> inOrder = stillFrame(false);
                renderer->setReorderingEnabled(true);
                ASSERT_TRUE(sameFrame(retained, inOrder))
                    << "seed " << seed << ", step " << step << ", runs drawn in order";
            }
        }
        // Most frames drew something from kept quads.
        EXPECT_GT(retainedFrames, 100u) << "seed " << seed;
        show(ZTScene::node());
    }
}

TEST_F(RetentionTest, anUnchangedSceneIsDrawnWhollyFromItsKeptQuadsAndAChangeRevisitsOnlyItsPath)
{
    const RetentionBackOn backOn;
    ZTRenderer* renderer = ZTRenderer::sharedRenderer();
    ZTScene* scene = ZTScene::node();
    ZTTexture2D* texture = quartersTexture(5);
    std::vector<ZTSprite*> sprites;
    for (int i = 0; i < 20; ++i) {
        ZTNode* holder = ZTNode::node();
        holder->setPosition(ZTPoint(float(i * 7), float(i * 5)));
        ZTSprite* sprite = ZTSprite::spriteWithTexture(texture);
        holder->addChild(sprite);
        scene->addChild(holder);
        sprites.push_back(sprite);
    }
    show(scene);
    // New nodes, then nodes whose place changed, are visited; from then on the scene is one kept subtree.
    stillFrame(true);
    stillFrame(true);
    stillFrame(true);
    EXPECT_EQ(renderer->getRetainedSubtrees(), 1u);
    EXPECT_EQ(renderer->getRecordedNodes(), 0u);

    // A colour: the scene, the holder and the sprite are visited, the 19 other holders are kept.
    sprites[7]->setColor(ztColor3B{255, 0, 0});
    const std::vector<unsigned char> retained = stillFrame(true);
    EXPECT_EQ(renderer->getRecordedNodes(), 3u);
    EXPECT_EQ(renderer->getRetainedSubtrees(), 19u);
    EXPECT_TRUE(sameFrame(retained, stillFrame(false)));

    // Kept for long, the scene's subtrees are still found where the scene's own quads went.
    stillFrame(true);
    stillFrame(true);
    stillFrame(true);
    sprites[12]->getParent()->setPosition(ZTPoint(3, 3));
    const std::vector<unsigned char> moved = stillFrame(true);
    EXPECT_EQ(renderer->getRetainedSubtrees(), 19u);
    EXPECT_TRUE(sameFrame(moved, stillFrame(false)));
}

TEST_F(RetentionTest, changesBetweenRetainedFramesDrawTheSameFramesAsVisited)
{
    // Between two retained frames, a change reaches parents that did not change themselves: they visit
    // their changed children alone and copy the quads of the others.
    const RetentionBackOn backOn;
    for (const unsigned seed : seedRuns("ZANTH_RETENTION_BETWEEN", 4, 4)) {
        RandomScene scene(seed);
        show(scene.scene());
        std::mt19937 random(seed * 104729u);
        std::vector<std::string> done;
        for (int step = 0; step < 150; ++step) {
            // A frame without retention lets every node be visited in the next: this one.
            stillFrame(true);
            // Some nodes change in two frames running, some in the frame after.
            for (int frame = 0; frame < 2; ++frame) {
                const int changes = 1 + int(random() % 3);
                for (int i = 0; i < changes; ++i) {
                    done.push_back(random() % 8 ? scene.change() : scene.changeSpecial());
                }
                if (frame == 0) {
                    stillFrame(true);
                }
            }
            const std::vector<unsigned char> retained = stillFrame(true);
            ASSERT_TRUE(sameFrame(retained, stillFrame(false)))
                << "seed " << seed << ", step " << step << " after: " << done.back() << " (" << done.size()
                << " changes)";
        }
        show(ZTScene::node());
    }
}

namespace {

// A sprite that counts its visits.
class CountedSprite : public ZTSprite
{
public:
    static CountedSprite* sprite(ZTTexture2D* texture, unsigned* visits)
    {
        auto* sprite = new CountedSprite(visits);
        sprite->initWithTexture(texture);
        sprite->autorelease();
        return sprite;
    }
    void visit() override
    {
        ++*m_visits;
        ZTSprite::visit();
    }

private:
    explicit CountedSprite(unsigned* visits) : m_visits(visits) {}
    unsigned* m_visits;
};

} // namespace

TEST_F(RetentionTest, aParentOfManyImagesVisitsOnlyThoseThatChange)
{
    const RetentionBackOn backOn;
    ZTScene* scene = ZTScene::node();
    ZTNode* parent = ZTNode::node();
    scene->addChild(parent);
    ZTTexture2D* textures[2] = {quartersTexture(8), quartersTexture(9)};
    unsigned visits = 0;
    std::vector<CountedSprite*> sprites;
    for (int i = 0; i < 60; ++i) {
        CountedSprite* sprite = CountedSprite::sprite(textures[i % 3 == 0], &visits);
        sprite->setPosition(ZTPoint(float(8 + (i % 10) * 15), float(8 + (i / 10) * 18)));
        parent->addChild(sprite, i % 4 - 1);
        sprites.push_back(sprite);
    }
    show(scene);
    stillFrame(true);
    stillFrame(true);

    // One image moves over frames running: it alone is visited, every frame drawn as a visit draws it.
    std::mt19937 random(11);
    for (int frame = 0; frame < 6; ++frame) {
        sprites[23]->setPosition(ZTPoint(float(random() % 150), float(random() % 110)));
        visits = 0;
        stillFrame(true);
        EXPECT_EQ(visits, 1u) << "frame " << frame;
    }
    visits = 0;
    stillFrame(true);
    EXPECT_EQ(visits, 1u) << "the frame after its last move";
    visits = 0;
    stillFrame(true);
    EXPECT_EQ(visits, 0u) << "once it stood still";

    // A colour, an opacity, a hidden image and one shown again: each visits only its own.
    sprites[5]->setColor(ztColor3B{255, 40, 40});
    sprites[41]->setOpacity(90);
    sprites[58]->setIsVisible(false);
    visits = 0;
    const std::vector<unsigned char> changed = stillFrame(true);
    EXPECT_EQ(visits, 3u);
    EXPECT_TRUE(sameFrame(changed, stillFrame(false)));
    stillFrame(true);
    sprites[58]->setIsVisible(true);
    sprites[0]->setTexture(textures[1]);
    stillFrame(true);
    sprites[33]->setPosition(ZTPoint(70, 60));
    visits = 0;
    const std::vector<unsigned char> shown = stillFrame(true);
    EXPECT_EQ(visits, 1u);
    EXPECT_TRUE(sameFrame(shown, stillFrame(false)));
}

TEST_F(RetentionTest, manyHoldersMovingTogetherDrawTheSameFramesRetainedAsVisited)
{
    // Each image or colour hangs below a holder of its own, as a mirrored item's drawing does; the
    // holders move, some every frame, then all stand still, while a few never move.
    const RetentionBackOn backOn;
    ZTScene* scene = ZTScene::node();
    ZTNode* parent = ZTNode::node();
    scene->addChild(parent);
    ZTTexture2D* texture = quartersTexture(10);
    std::mt19937 random(13);
    std::vector<ZTNode*> holders;
    for (int i = 0; i < 80; ++i) {
        ZTNode* holder = ZTNode::node();
        ZTNode* drawing = i % 2 ? static_cast<ZTNode*>(ZTSprite::spriteWithTexture(texture))
                                : ZTLayerColor::layerWithColorWidthHeight(
                                      ztColor4B{GLubyte(random()), GLubyte(random()), 90, 255}, 10, 10);
        holder->addChild(drawing, int(random() % 3) - 1);
        holder->setPosition(ZTPoint(float(random() % 150), float(random() % 110)));
        parent->addChild(holder, int(random() % 3) - 1);
        holders.push_back(holder);
    }
    show(scene);
    for (int frame = 0; frame < 12; ++frame) {
        // The last frames move nothing: what moved is then drawn from what it queued.
        for (size_t i = 4; frame < 9 && i < holders.size(); ++i) {
            if (frame % 3 == 0 || i % 2 == 0) {
                holders[i]->setPosition(ZTPoint(float(random() % 150), float(random() % 110)));
            }
        }
        const std::vector<unsigned char> retained = stillFrame(true);
        ASSERT_TRUE(sameFrame(retained, stillFrame(false))) << "frame " << frame;
    }
}

TEST_F(RetentionTest, aRunSplitByAChangedImageKeepsThePlaceOfItsUnchangedParts)
{
    // A row of images of one texture is one run; when one of them changes, the others are copied in parts
    // around it. An image of another texture drawn after the row, over its end, must stay over it rather
    // than join the run of one drawn before the row.
    const RetentionBackOn backOn;
    ZTScene* scene = ZTScene::node();
    ZTTexture2D* const rowTexture = quartersTexture(3);
    ZTTexture2D* const other = quartersTexture(4);
    const auto add = [scene](ZTTexture2D* texture, float x, float y) {
        ZTSprite* sprite = ZTSprite::spriteWithTexture(texture);
        sprite->setPosition(ZTPoint(x, y));
        scene->addChild(sprite);
        return sprite;
    };
    add(other, 10, 90);
    std::vector<ZTSprite*> row;
    for (int i = 0; i < 20; ++i) {
        row.push_back(add(rowTexture, float(8 + i * 6), 40));
    }
    ZTSprite* cover = add(other, 128, 44);
    ZTNode* holder = ZTNode::node();
    scene->addChild(holder);
    show(scene);
    stillFrame(true);
    stillFrame(true);
    const struct
    {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"colour in the middle",
         [&] {
             row[10]->setColor(ztColor3B{255, 60, 40});
         }},
        {"hidden in the middle", [&] { row[9]->setIsVisible(false); }},
        {"shown in the middle", [&] { row[9]->setIsVisible(true); }},
        {"moved in the middle", [&] { row[12]->setPosition(ZTPoint(70, 20)); }},
        {"scaled in the middle", [&] { row[8]->setScale(1.5f); }},
        {"the end moved away", [&] { row[19]->setPosition(ZTPoint(60, 30)); }},
        {"the start moved under", [&] { row[0]->setPosition(ZTPoint(126, 46)); }},
        {"moved to another parent",
         [&] {
             row[0]->retain();
             row[0]->removeFromParentAndCleanup(false);
             holder->addChild(row[0]);
             row[0]->release();
         }},
        {"another texture in the middle", [&] { row[6]->setTexture(other); }},
        {"turned in the middle", [&] { row[14]->setRotation(45); }},
        {"see-through in the middle", [&] { row[16]->setOpacity(0); }},
        {"opaque again", [&] { row[16]->setOpacity(255); }},
        {"the cover put under the row", [&] { scene->reorderChild(cover, -1); }},
        {"the cover over it again", [&] { scene->reorderChild(cover, 1); }},
        {"the row emptied for a frame and filled again",
         [&] {
             for (ZTSprite* sprite : row) {
                 sprite->setIsVisible(false);
             }
             stillFrame(true);
             for (ZTSprite* sprite : row) {
                 sprite->setIsVisible(true);
             }
         }},
    };
    for (const auto& change : changes) {
        change.make();
        // The frame after the change, and the first that copies it too.
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<unsigned char> retained = stillFrame(true);
            ASSERT_TRUE(sameFrame(retained, stillFrame(false))) << change.change << ", frame " << frame;
            // A box both ways measure too small joins runs across what covers them: drawn in order.
            ZTRenderer::sharedRenderer()->setReorderingEnabled(false);
            const std::vector<unsigned char> inOrder = stillFrame(false);
            ZTRenderer::sharedRenderer()->setReorderingEnabled(true);
            ASSERT_TRUE(sameFrame(retained, inOrder)) << change.change << ", frame " << frame << ", in order";
        }
    }
}
