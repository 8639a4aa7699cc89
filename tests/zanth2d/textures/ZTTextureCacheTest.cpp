/*
 * Tests ZTTextureCache, the shared map from keys and paths to textures. It covers hits and
 * removal, the hd suffix under content scale, picking a decoder by extension, decoding ahead on
 * the Qt thread pool, UI images, and background loads delivered through the scheduler. Global
 * operator new and delete, and stat, are replaced to count calls, so a test can show that a
 * repeated hit allocates nothing and reads nothing from disk. Each case writes its files into a
 * fresh folder and works inside it. TearDown drains the autorelease pool, purges the shared cache
 * and resets the scale, so the next case starts clean.
 */
#include <QGuiApplication>
#include <QImage>
#include <QThreadPool>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <new>

#include "CountedObject.h"
#include "Deadline.h"
#include "FixtureDir.h"
#include "GLTestContext.h"
#include "PngFixture.h"
#include "ZTDirector.h"
#include "ZTScheduler.h"
#include "cocoa/ZTAutoreleasePool.h"
#include "platform/ZTImage.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

// The program's allocations and stat calls are counted, so that a cache hit can be shown to make neither.
namespace {
std::atomic<long> g_allocations{0}; // pool threads allocate too
std::atomic<long> g_stats{0};
} // namespace

// malloc(0) may return null, so a zero-size request is raised to 1 byte to get a real pointer
// instead of a bad_alloc.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// Memory from the replaced operator new comes from malloc, so both delete forms hand it to free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// The real stat is looked up once with RTLD_NEXT; every call through this wrapper is counted and
// then forwarded.
extern "C" int stat(const char* __restrict path, struct stat* __restrict info) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "stat"));
    ++g_stats;
    return real(path, info);
}

namespace {

// Each case works in a fresh folder (also the working folder) with a fresh shared cache.
class ZTTextureCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // ship.png is 10 x 10 red and other.png is 3 x 5 green. image.dat is a valid PNG under
        // another extension, and broken.dat holds no image at all.
        ASSERT_TRUE(m_dir.python(std::string(kPythonPngWriter) +
                                 "png('ship.png', 10, 10, lambda x, y: bytes([255, 0, 0, 255]))\n"
                                 "png('other.png', 3, 5, lambda x, y: bytes([0, 255, 0, 255]))\n"
                                 "png('image.dat', 2, 2, lambda x, y: bytes([0, 0, 255, 255]))\n"
                                 "open('broken.dat', 'wb').write(b'not an image')\n"));
        // Saved with an upper-case extension, so the tests can show how case affects picking a
        // decoder.
        QImage jpeg(8, 8, QImage::Format_RGB32);
        jpeg.fill(Qt::white);
        ASSERT_TRUE(jpeg.save(QString::fromStdString(m_dir.path("photo.JPEG")), "JPG"));
        // Moving into the folder lets every test use bare file names.
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
        m_cache = ZTTextureCache::sharedTextureCache();
    }
    void TearDown() override
    {
        // Drains the references autoreleased during the test before the cache is purged.
        ZTPoolManager::getInstance()->pop();
        ZTTextureCache::purgeSharedTextureCache();
        ZTDirector::sharedDirector()->setContentScaleFactor(1.0f);
        // Leaves the fixture folder before m_dir is destroyed.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Ends the frame: the autoreleased references go, the cache's stay.
    static void endFrame() { ZTPoolManager::getInstance()->pop(); }

    FixtureDir m_dir;
    ZTTextureCache* m_cache = nullptr;
};

// Receives background loads and counts its own destruction.
class LoadReceiver : public CountedObject
{
public:
    using CountedObject::CountedObject;
    // Counts deliveries and keeps the last texture delivered, which may be null.
    void loaded(ZTObject* texture)
    {
        ++calls;
        last = texture;
    }
    int calls = 0;
    ZTObject* last = nullptr;
};

// Runs frames until the scheduler lets go of the cache (all loads delivered) or two seconds pass.
void runFramesUntilIdle(ZTTextureCache* cache)
{
    // The extra retain keeps the cache alive while frames run; ticks of 16 ms go on until its
    // count falls back to one.
    cache->retain();
    waitUntil(
        [&] {
            if (cache->retainCount() <= 1)
                return true;
            ZTScheduler::sharedScheduler()->tick(0.016f);
            return false;
        },
        2, 2);
    cache->release();
}

} // namespace

TEST_F(ZTTextureCacheTest, samePathGivesTheSameTexture)
{
    ZTTexture2D* first = m_cache->addImage("ship.png");
    ASSERT_NE(first, nullptr);
    // "./ship.png" resolves to the same entry as "ship.png".
    EXPECT_EQ(m_cache->addImage("./ship.png"), first);
    EXPECT_EQ(m_cache->textureForKey("ship.png"), first);
    // The 10-pixel-wide image becomes a texture 16 pixels wide.
    EXPECT_EQ(first->getPixelsWide(), 16u);
    endFrame();
    // Once the frame's autoreleased references are drained, only the cache's reference remains.
    EXPECT_EQ(first->retainCount(), 1u) << "the cache holds exactly one reference";
}

TEST_F(ZTTextureCacheTest, hitOnAPathSeenBeforeNeitherAllocatesNorLooksAtTheDisk)
{
    ZTTexture2D* texture = m_cache->addImage("ship.png");
    ASSERT_NE(texture, nullptr);
    // The first two calls resolve both spellings once; only the 200 hits after them are counted.
    ASSERT_EQ(m_cache->addImage("./ship.png"), texture);
    const long allocations = g_allocations;
    const long stats = g_stats;
    bool same = true;
    for (int i = 0; i < 100; ++i) {
        same = same && m_cache->addImage("ship.png") == texture && m_cache->addImage("./ship.png") == texture;
    }
    EXPECT_TRUE(same);
    EXPECT_EQ(g_allocations - allocations, 0);
    EXPECT_EQ(g_stats - stats, 0);
}

TEST_F(ZTTextureCacheTest, pathSeenBeforeIsResolvedAgainOnceItsTextureLeftTheCache)
{
    // Each way of taking ship.png out of the cache in turn; after it, addImage must load the file
    // again rather than return a stale entry.
    const std::function<void()> removals[] = {
        [this] { m_cache->removeAllTextures(); },
        [this] { m_cache->removeUnusedTextures(); },
        [this] { m_cache->removeTexture(m_cache->textureForKey("ship.png")); },
        [this] { m_cache->removeTextureForKey("ship.png"); },
    };
    for (const auto& remove : removals) {
        ASSERT_NE(m_cache->addImage("ship.png"), nullptr);
        // Drained first, so removeUnusedTextures sees the cache as the only holder.
        endFrame();
        remove();
        ZTTexture2D* again = m_cache->addImage("ship.png");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(m_cache->textureForKey("ship.png"), again);
        EXPECT_EQ(again->getPixelsWide(), 16u);
        endFrame();
        m_cache->removeAllTextures();
    }
}

// At scale 1, ship-hd.png is its own entry. At scale 2 the same name shares ship.png's key, so it
// gives a different texture, the one ship.png gives.
TEST_F(ZTTextureCacheTest, pathSeenAtOneScaleIsResolvedAgainAtAnother)
{
    QImage hd(32, 32, QImage::Format_ARGB32);
    hd.fill(Qt::blue);
    ASSERT_TRUE(hd.save(QString::fromStdString(m_dir.path("ship-hd.png"))));
    ZTTexture2D* hdTexture = m_cache->addImage("ship-hd.png");
    ASSERT_NE(hdTexture, nullptr);
    ZTDirector::sharedDirector()->setContentScaleFactor(2.0f);
    testing::internal::CaptureStdout();
    ZTTexture2D* texture = m_cache->addImage("ship-hd.png");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(texture, hdTexture);
    EXPECT_EQ(texture, m_cache->addImage("ship.png"));
}

TEST_F(ZTTextureCacheTest, hdSuffixSharesTheKeyOnlyAtScaleTwo)
{
    ZTDirector::sharedDirector()->setContentScaleFactor(2.0f);
    testing::internal::CaptureStdout();
    m_cache->decodeAhead("ship-hd.png");
    ZTTexture2D* texture = m_cache->addImage("ship-hd.png");
    const std::string told = testing::internal::GetCapturedStdout();
    // Told once a load, however early its decode began.
    EXPECT_EQ(told.find("suffix"), told.rfind("suffix")) << told;
    EXPECT_EQ(texture, m_cache->addImage("ship.png"));
    ASSERT_NE(texture, nullptr);
    // The 10-pixel image at scale 2 measures 5 points.
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 5.0f);
}

TEST_F(ZTTextureCacheTest, decoderFollowsTheName)
{
    ZTTexture2D* jpeg = m_cache->addImage("photo.JPEG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->getPixelsWide(), 8u);
    // image.dat is a valid PNG, so reading it as PNG succeeds.
    EXPECT_NE(m_cache->addImage("image.dat"), nullptr) << "an unknown extension is read as PNG";
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_cache->addImage("broken.dat"), nullptr);
    EXPECT_EQ(m_cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(m_cache->addImage("missing.pvr.ccz"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m_cache->textureForKey("broken.dat"), nullptr);
    EXPECT_EQ(m_cache->textureForKey("missing.png"), nullptr);
    char* text = m_cache->description();
    // Only photo.JPEG and image.dat were cached; the failed names left no entries.
    EXPECT_STREQ(text, "<ZTTextureCache | Number of textures = 2>");
    delete[] text;
}

TEST_F(ZTTextureCacheTest, loadsTakeTheImagesDecodedAheadOfThem)
{
    // Rows: the file, the width of its texture (0: none).
    const std::pair<const char*, float> rows[] = {
        {"ship.png", 10}, {"other.png", 3}, {"photo.JPEG", 8}, {"broken.dat", 0}, {"missing.png", 0}};
    // The first round runs every decode to the end; after ship.png is queued again,
    // dropDecodedAhead discards every result, so only the second round can feed the loads.
    for (const auto& row : rows)
        m_cache->decodeAhead(row.first);
    m_cache->decodeAhead("image.dat");
    QThreadPool::globalInstance()->waitForDone();
    m_cache->decodeAhead("ship.png");
    m_cache->dropDecodedAhead();
    // image.dat is not decoded again, so after its file is deleted its load must fail.
    for (const auto& row : rows)
        m_cache->decodeAhead(row.first);
    QThreadPool::globalInstance()->waitForDone();
    // The files go: the loads find their pixels decoded already; a dropped decode is not used.
    for (const char* name : {"ship.png", "other.png", "photo.JPEG", "broken.dat", "image.dat"})
        ASSERT_EQ(std::remove(name), 0) << name;
    testing::internal::CaptureStdout();
    for (const auto& [name, wide] : rows) {
        ZTTexture2D* texture = m_cache->addImage(name);
        // Widths in pixels: 10, 3 and 8 from the decoded images, 0 where the decode had no image.
        EXPECT_EQ(texture ? texture->getContentSizeInPixels().width : 0.0f, wide) << name;
    }
    EXPECT_EQ(m_cache->addImage("image.dat"), nullptr);
    testing::internal::GetCapturedStdout();

    // A busy pool: a decode not started yet is made by the load itself, not waited for.
    QImage late(6, 6, QImage::Format_ARGB32);
    late.fill(Qt::red);
    ASSERT_TRUE(late.save("late.png", "PNG"));
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With one pool thread held by the blocker, the decode of late.png queued after it cannot
    // start until the promise is set.
    pool->setMaxThreadCount(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blockerTimedOut{false};
    pool->start([released, &blockerTimedOut] {
        // Set only if the promise was still unset after 20 seconds, which happens if addImage
        // waited for the queued decode.
        blockerTimedOut = released.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    });
    m_cache->decodeAhead("late.png");
    ZTTexture2D* texture = m_cache->addImage("late.png");
    release.set_value();
    pool->waitForDone();
    // Restores the pool for the cases that follow.
    pool->setMaxThreadCount(threads);
    EXPECT_NE(texture, nullptr);
    EXPECT_FALSE(blockerTimedOut) << "the load waited for the busy pool";
}

TEST_F(ZTTextureCacheTest, removeUnusedTexturesFreesOnlyThoseNobodyElseHolds)
{
    ZTTexture2D* held = m_cache->addImage("ship.png");
    ZTTexture2D* unused = m_cache->addImage("other.png");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(unused, nullptr);
    // The extra retain stands in for a sprite, so after the frame ship.png has two holders and
    // other.png only the cache.
    held->retain(); // a sprite using it
    endFrame();
    GLuint unusedName = unused->getName();
    m_cache->removeUnusedTextures();
    EXPECT_EQ(m_cache->textureForKey("other.png"), nullptr);
    EXPECT_FALSE(glIsTexture(unusedName)) << "the GL texture goes with it";
    EXPECT_EQ(m_cache->textureForKey("ship.png"), held);
    // Only the cache's reference and the test's own remain.
    EXPECT_EQ(held->retainCount(), 2u);
    held->release();
    // Once the test lets go, the cache is the only holder and ship.png goes too.
    m_cache->removeUnusedTextures();
    EXPECT_EQ(m_cache->textureForKey("ship.png"), nullptr);
}

TEST_F(ZTTextureCacheTest, directorPurgeOfCachedDataRemovesUnusedTextures)
{
    ZTTexture2D* held = m_cache->addImage("ship.png");
    held->retain();
    m_cache->addImage("other.png");
    endFrame();
    // purgeCachedData takes the same path as removeUnusedTextures: the held texture stays and the
    // unheld one goes.
    ZTDirector::sharedDirector()->purgeCachedData();
    EXPECT_EQ(m_cache->textureForKey("other.png"), nullptr);
    EXPECT_EQ(m_cache->textureForKey("ship.png"), held);
    held->release();
}

TEST_F(ZTTextureCacheTest, uiImagesKeepTheFirstTextureUnderAKey)
{
    ZTImage red, green;
    ASSERT_TRUE(red.initWithImageFile("ship.png"));
    ASSERT_TRUE(green.initWithImageFile("other.png"));
    ZTTexture2D* first = m_cache->addUIImage(&red, "generated");
    ASSERT_NE(first, nullptr);
    // The key already holds the red image, so the green one is ignored and the first texture is
    // returned.
    EXPECT_EQ(m_cache->addUIImage(&green, "generated"), first);
    EXPECT_EQ(first->getContentSizeInPixels().width, 10.0f);

    ZTTexture2D* owned = m_cache->addUIImage(&green, nullptr);
    ASSERT_NE(owned, nullptr);
    // The test releases the keyless texture itself, since the cache keeps no entry for it.
    EXPECT_EQ(owned->retainCount(), 1u) << "without a key the caller owns the texture";
    owned->release();

    ZTImage empty;
    EXPECT_EQ(m_cache->addUIImage(&empty, "nothing"), nullptr);
    EXPECT_EQ(m_cache->textureForKey("nothing"), nullptr);
}

TEST_F(ZTTextureCacheTest, removalByTextureClearsEveryKey)
{
    auto* texture = new ZTTexture2D();
    ZTImage image;
    ASSERT_TRUE(image.initWithImageFile("ship.png"));
    ASSERT_TRUE(texture->initWithImage(&image));
    // Each addTextureForKey is preceded by a retain; after the frame the count is 3.
    texture->retain();
    m_cache->addTextureForKey(texture, "a");
    texture->retain();
    m_cache->addTextureForKey(texture, "b");
    endFrame();
    EXPECT_EQ(texture->retainCount(), 3u);
    // One removeTexture call clears both keys and drops the count to 1, the test's own; removing
    // null changes nothing.
    m_cache->removeTexture(texture);
    m_cache->removeTexture(nullptr);
    EXPECT_EQ(m_cache->textureForKey("a"), nullptr);
    EXPECT_EQ(m_cache->textureForKey("b"), nullptr);
    EXPECT_EQ(texture->retainCount(), 1u);
    texture->release();

    m_cache->addImage("ship.png");
    m_cache->addImage("other.png");
    m_cache->removeTextureForKey("ship.png");
    // Removing a null key changes nothing, and other.png stays until removeAllTextures.
    m_cache->removeTextureForKey(nullptr);
    EXPECT_EQ(m_cache->textureForKey("ship.png"), nullptr);
    m_cache->removeAllTextures();
    EXPECT_EQ(m_cache->textureForKey("other.png"), nullptr);
}

TEST_F(ZTTextureCacheTest, purgingFreesTexturesNobodyHolds)
{
    ZTTexture2D* kept = m_cache->addImage("ship.png");
    kept->retain();
    ZTTexture2D* dropped = m_cache->addImage("other.png");
    GLuint droppedName = dropped->getName();
    endFrame();
    // Textures held only by the cache are freed with their GL names; kept is left with the test's
    // single reference.
    ZTTextureCache::purgeSharedTextureCache();
    EXPECT_FALSE(glIsTexture(droppedName));
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_NE(ZTTextureCache::sharedTextureCache(), nullptr) << "a new cache is made on demand";
}

TEST_F(ZTTextureCacheTest, backgroundLoadsDeliverOnTheMainThreadAndReleaseTheirTargets)
{
    int destroyed = 0;
    auto* receiver = new LoadReceiver(&destroyed);
    auto selector = static_cast<SEL_CallFuncO>(&LoadReceiver::loaded);
    m_cache->addImageAsync("ship.png", receiver, selector);
    m_cache->addImageAsync("photo.JPEG", receiver, selector);
    m_cache->addImageAsync("broken.png", receiver, selector);
    m_cache->addImageAsync("image.dat", receiver, selector);
    // The receiver's own reference plus one for each of the four pending loads.
    EXPECT_EQ(receiver->retainCount(), 5u) << "each pending load holds its target";
    EXPECT_EQ(receiver->calls, 0) << "nothing is delivered before a frame runs";
    // Results are handed over only on the main thread, by scheduler ticks.
    runFramesUntilIdle(m_cache);
    EXPECT_EQ(receiver->calls, 1)
        << "photo.JPEG is not named .jpeg in lower case, broken and .dat files give no call";
    EXPECT_EQ(receiver->last, m_cache->textureForKey("ship.png"));
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(m_cache->retainCount(), 1u) << "the scheduler let go of the cache";

    // Called again on a cached path, the callback runs at once without waiting for a frame.
    m_cache->addImageAsync("ship.png", receiver, selector);
    EXPECT_EQ(receiver->calls, 2) << "a cached texture is handed over at once";
    receiver->release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ZTTextureCacheTest, purgingWithLoadsPendingReleasesEverything)
{
    int destroyed = 0;
    auto* receiver = new LoadReceiver(&destroyed);
    m_cache->addImageAsync("other.png", receiver, static_cast<SEL_CallFuncO>(&LoadReceiver::loaded));
    // Purging the cache and the scheduler with a load still pending must drop that load's hold on
    // the receiver.
    ZTTextureCache::purgeSharedTextureCache();
    ZTScheduler::purgeSharedScheduler();
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();
    EXPECT_EQ(destroyed, 1);
    // A fresh shared cache, so TearDown works on a live object.
    m_cache = ZTTextureCache::sharedTextureCache();
}

int main(int argc, char** argv)
{
    // The Qt application comes first, because the image and thread-pool code needs it; the GL
    // context then lasts for the whole run.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    GLTestContext context;
    return RUN_ALL_TESTS();
}
