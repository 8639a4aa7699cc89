/*
 * Maps image paths to shared ZTTexture2D objects, held in a dictionary keyed by the resolved full
 * path with the HD suffix stripped. addImage first checks a table of exact path spellings, then
 * the dictionary. On a miss it takes a decode that decodeAhead started on the Qt global pool, or
 * it decodes the file synchronously. addImageAsync hands paths to a dedicated loader thread.
 * Results come back through a per-frame scheduled callback on the main thread, which creates the
 * textures and calls each target. The lazily created singleton registers the director's purge
 * hooks; every removal clears the spelling table, because that table holds texture pointers
 * without retaining them.
 */
#include "textures/ZTTextureCache.h"

#include "label_nodes/ZTGlyphAtlas.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "ZTDirector.h"
#include "ZTMacros.h"
#include "ZTScheduler.h"
#include "platform/ZTCommon.h"
#include "platform/ZTFileData.h"
#include "platform/ZTFileUtils.h"
#include "platform/ZTImage.h"
#include "textures/ZTTexture2D.h"

#include <QThreadPool>

namespace zanth2d {

namespace {

ZTTextureCache* g_sharedTextureCache = nullptr;

// The cast to unsigned char keeps std::tolower away from negative char values.
std::string lowerCase(const char* text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

ZTImage::EImageFormat formatOf(const char* path)
{
    const std::string lower = lowerCase(path);
    return lower.find(".jpg") != std::string::npos || lower.find(".jpeg") != std::string::npos
               ? ZTImage::kFmtJpg
               : ZTImage::kFmtPng;
}

// Null when the file cannot be read or decoded. Safe on any thread.
std::shared_ptr<ZTImage> decodeFile(const std::string& fullPath, ZTImage::EImageFormat format)
{
    ZTFileData data(fullPath.c_str(), "rb");
    // Files larger than INT_MAX bytes are refused because initWithImageData takes the size as an
    // int.
    if (!data.getBuffer() || data.getSize() > static_cast<unsigned long>(INT_MAX)) {
        return nullptr;
    }
    auto image = std::make_shared<ZTImage>();
    if (!image->initWithImageData(data.getBuffer(), static_cast<int>(data.getSize()), format, 0, 0, 8)) {
        // The name chooses the decoder: a PNG named .jpg is not read either, and the line says as what.
        // Told when the file reader would tell of a missing file: a caller asking again keeps it quiet.
        if (ZTFileUtils::getIsPopupNotify())
            ZTLog("ZTTextureCache: WARNING: \"%s\" (%lu bytes) cannot be decoded as %s\n", fullPath.c_str(),
                  data.getSize(), format == ZTImage::kFmtJpg ? "JPEG" : "PNG");
        return nullptr;
    }
    return image;
}

} // namespace

// Requests go to the loader thread and decoded images come back, each queue under its own mutex.
// The loader touches nothing else: textures, targets and the dictionary stay on the main thread.
struct ZTTextureCache::AsyncLoader
{
    // Targets in requests are retained by addImageAsync and released when their result is
    // delivered or when the loader is destroyed.
    struct Request
    {
        std::string filename;
        ZTObject* target;
        SEL_CallFuncO selector;
    };
    struct Result
    {
        Request request;
        std::unique_ptr<ZTImage> image; // null when the file could not be decoded
    };

    std::mutex requestMutex;
    std::deque<Request> requests;
    std::condition_variable wake;
    bool quit = false;
    std::mutex resultMutex;
    std::deque<Result> results;
    unsigned int pending = 0; // main thread only: requests not yet delivered
    std::thread thread;

    AsyncLoader() : thread([this] { run(); }) {}

    // quit is set under the request mutex, so the loader cannot miss it between checking the
    // predicate and starting to wait.
    ~AsyncLoader()
    {
        {
            std::lock_guard<std::mutex> lock(requestMutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
        // After the join no thread touches the queues. The targets of undelivered requests and
        // results are released here, because their callbacks never run.
        for (Request& request : requests) {
            ZT_SAFE_RELEASE(request.target);
        }
        for (Result& result : results) {
            ZT_SAFE_RELEASE(result.request.target);
        }
    }

    // run checks quit before taking work, so any requests still queued at shutdown are never
    // decoded.
    void run()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(requestMutex);
                // The predicate guards against spurious wakeups and against a notify sent before
                // the loader waited.
                wake.wait(lock, [this] { return quit || !requests.empty(); });
                if (quit) {
                    return;
                }
                request = requests.front();
                requests.pop_front();
            }
            // The decode runs outside both locks, so the main thread can queue and collect while
            // an image decodes.
            Result result{request, nullptr};
            const std::string& name = request.filename;
            bool jpeg = name.find(".jpg") != std::string::npos || name.find(".jpeg") != std::string::npos;
            bool png = name.find(".png") != std::string::npos || name.find(".PNG") != std::string::npos;
            // Names without these extensions still push a result with a null image, so the main
            // thread's pending count goes down for them too.
            if (jpeg || png) {
                auto image = std::make_unique<ZTImage>();
                if (image->initWithImageFileThreadSafe(name.c_str(),
                                                       jpeg ? ZTImage::kFmtJpg : ZTImage::kFmtPng)) {
                    result.image = std::move(image);
                }
            }
            std::lock_guard<std::mutex> lock(resultMutex);
            results.push_back(std::move(result));
        }
    }
};

// A decode started by decodeAhead. Owned by the cache, never by the pool; taken only on the main thread.
class ZTTextureCache::AheadDecode : public QRunnable
{
public:
    // Auto-delete is off because the cache's map owns each decode and destroys it.
    AheadDecode(std::string key, ZTImage::EImageFormat format) : m_key(std::move(key)), m_format(format)
    {
        setAutoDelete(false);
        // The future is taken once, up front; take and cancel read it later.
        m_result = m_image.get_future();
    }

    void run() override { m_image.set_value(decodeFile(m_key, m_format)); }

    // The decoded image, null when the file could not be read or decoded. One not started yet is taken
    // from the pool and decoded here, rather than waiting for a pool that may be busy; one started is
    // waited for. Afterwards the pool no longer refers to this decode.
    std::shared_ptr<ZTImage> take()
    {
        // tryTake succeeds only for a decode that has not started, which then runs on the calling
        // thread. Either way, get() returns the image exactly once.
        if (QThreadPool::globalInstance()->tryTake(this)) {
            run();
        }
        return m_result.get();
    }
    // Not decoded when not started yet; a decode under way is waited for.
    void cancel()
    {
        // A decode that was taken from the queue never runs and its future is never set, so it is
        // not waited for.
        if (!QThreadPool::globalInstance()->tryTake(this)) {
            m_result.wait();
        }
    }

private:
    std::string m_key;
    ZTImage::EImageFormat m_format;
    std::promise<std::shared_ptr<ZTImage>> m_image;
    std::future<std::shared_ptr<ZTImage>> m_result;
};

// Constructing a cache while the singleton exists trips the assert.
ZTTextureCache::ZTTextureCache() : m_pTextures(new ZTMutableDictionary<std::string, ZTTexture2D*>())
{
    ZTAssert(g_sharedTextureCache == nullptr, "g_sharedTextureCache == __null");
}

// Ahead decodes are settled first, so no pool thread writes into a runnable being destroyed. The
// loader thread is joined before the dictionary goes.
ZTTextureCache::~ZTTextureCache()
{
    dropDecodedAhead();
    m_pLoader.reset();
    m_pTextures->release();
}

ZTTextureCache* ZTTextureCache::sharedTextureCache()
{
    // The hooks are registered only when a new singleton is created. After a purge, the next call
    // creates a new cache and registers them again.
    if (!g_sharedTextureCache) {
        g_sharedTextureCache = new ZTTextureCache();
        // The director purges the cache through hooks, so that it needs no texture code itself.
        // Glyph atlases are textures too, purged with the cache.
        ZTDirector::setPurgeHook(kZTPurgeTextureCache, [] {
            ZTTextureCache::purgeSharedTextureCache();
            ZTGlyphAtlas::purgeAtlases();
        });
        // The check is needed because a purge may already have released the singleton.
        ZTDirector::setPurgeHook(kZTRemoveUnusedTextures, [] {
            if (g_sharedTextureCache) {
                g_sharedTextureCache->removeUnusedTextures();
            }
            ZTGlyphAtlas::removeUnusedAtlases();
        });
    }
    return g_sharedTextureCache;
}

// Releases the singleton and nulls the pointer, so the next sharedTextureCache builds a fresh one.
void ZTTextureCache::purgeSharedTextureCache()
{
    ZT_SAFE_RELEASE_NULL(g_sharedTextureCache);
}

// Stripping the HD suffix before resolving the path lets the suffixed and plain spellings share
// one dictionary key.
std::string ZTTextureCache::keyFor(const char* path)
{
    std::string key = path;
    ZTFileUtils::ztRemoveHDSuffixFromFile(key);
    return ZTFileUtils::fullPathFromRelativePath(key.c_str());
}

ZTTexture2D* ZTTextureCache::store(ZTTexture2D* texture, const std::string& key)
{
    m_pTextures->setObject(texture, key);
    // autorelease balances the reference that came from new, so after the pool drains, the texture
    // stays alive through the dictionary's hold. removeUnusedTextures counts a retain count of 1
    // as unused for this reason.
    texture->autorelease();
    return texture;
}

// The map's keys are string_views into the strings owned by the entries. Moving the unique_ptr
// keeps each string at the same address, so the views stay valid.
void ZTTextureCache::rememberPath(const char* path, ZTTexture2D* texture, float scaleFactor)
{
    // Callers name a handful of files; a flood of different spellings must not grow without end.
    constexpr size_t kMaxSeenPaths = 4096;
    const auto seen = m_seenPaths.find(std::string_view(path));
    if (seen != m_seenPaths.end()) {
        seen->second.texture = texture;
        seen->second.scaleFactor = scaleFactor;
        return;
    }
    // At the limit the whole table is dropped at once, not one entry.
    if (m_seenPaths.size() >= kMaxSeenPaths) {
        m_seenPaths.clear();
    }
    auto text = std::make_unique<std::string>(path);
    const std::string_view view = *text;
    m_seenPaths.emplace(view, SeenPath{std::move(text), texture, scaleFactor});
}

// The spelling table skips keyFor and the dictionary lookup. A hit needs the same content scale
// factor, so after a scale change the path is resolved again.
ZTTexture2D* ZTTextureCache::addImage(const char* path)
{
    ZTAssert(path != nullptr, "path != __null");
    const float scaleFactor = ZTDirector::sharedDirector()->getContentScaleFactor();
    const auto seen = m_seenPaths.find(std::string_view(path));
    if (seen != m_seenPaths.end() && seen->second.scaleFactor == scaleFactor) {
        return seen->second.texture;
    }
    ZTTexture2D* texture = addImageForKey(path, keyFor(path));
    if (texture) {
        rememberPath(path, texture, scaleFactor);
    }
    return texture;
}

// key must come from keyFor(path). The path is still passed because the PVR check and the format
// choice read its spelling.
ZTTexture2D* ZTTextureCache::addImageForKey(const char* path, const std::string& key)
{
    if (ZTTexture2D* cached = m_pTextures->objectForKey(key)) {
        return cached;
    }
    if (isPVRFile(path)) {
        return addPVRImage(key.c_str());
    }
    std::shared_ptr<ZTImage> image;
    // A decode started by decodeAhead is used once and removed. take blocks until the image is
    // ready.
    const auto ahead = m_decodedAhead.find(key);
    if (ahead != m_decodedAhead.end()) {
        image = ahead->second->take();
        m_decodedAhead.erase(ahead);
    } else {
        image = decodeFile(key, formatOf(path));
    }
    if (!image) {
        return nullptr;
    }
    auto* texture = new ZTTexture2D();
    if (!texture->initWithImage(image.get())) {
        texture->release();
        return nullptr;
    }
    return store(texture, key);
}

// Starts decoding an image on the Qt global pool so that a later addImage of the same path finds
// it ready. PVR files are skipped because they load through initWithPVRFile.
void ZTTextureCache::decodeAhead(const char* path)
{
    if (!path || isPVRFile(path)) {
        return;
    }
    // The load that takes the decode tells of the path's suffix; this would tell it a second time.
    const bool wasSilenced = ZTLogSetSilenced(true);
    std::string key = keyFor(path);
    ZTLogSetSilenced(wasSilenced);
    // No second decode is started for a path that is already pending or already a texture.
    if (m_decodedAhead.count(key) || m_pTextures->objectForKey(key)) {
        return;
    }
    // The pool gets a raw pointer while the map keeps ownership, which auto-delete being off
    // allows.
    auto decode = std::make_unique<AheadDecode>(key, formatOf(path));
    QThreadPool::globalInstance()->start(decode.get());
    m_decodedAhead.emplace(std::move(key), std::move(decode));
}

// Each decode is taken out of the pool or waited for before clear() destroys it.
void ZTTextureCache::dropDecodedAhead()
{
    for (auto& ahead : m_decodedAhead) {
        ahead.second->cancel();
    }
    m_decodedAhead.clear();
}

// Any path containing ".pvr" counts, ignoring case.
bool ZTTextureCache::isPVRFile(const char* path)
{
    return lowerCase(path).find(".pvr") != std::string::npos;
}

// The dictionary key here strips the HD suffix but is not resolved to a full path. The full path
// is used only to load the file.
ZTTexture2D* ZTTextureCache::addPVRImage(const char* path)
{
    ZTAssert(path != nullptr, "path != __null");
    std::string key = path;
    ZTFileUtils::ztRemoveHDSuffixFromFile(key);
    if (ZTTexture2D* cached = m_pTextures->objectForKey(key)) {
        return cached;
    }
    auto* texture = new ZTTexture2D();
    if (!texture->initWithPVRFile(ZTFileUtils::fullPathFromRelativePath(key.c_str()))) {
        texture->release();
        return nullptr;
    }
    return store(texture, key);
}

// With a null key, the texture is neither cached nor autoreleased, so the caller owns the
// reference from new.
ZTTexture2D* ZTTextureCache::addUIImage(ZTImage* image, const char* key)
{
    ZTAssert(image != nullptr, "image != __null");
    std::string fullKey;
    if (key) {
        fullKey = ZTFileUtils::fullPathFromRelativePath(key);
        if (ZTTexture2D* cached = m_pTextures->objectForKey(fullKey)) {
            return cached;
        }
    }
    auto* texture = new ZTTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return key ? store(texture, fullKey) : texture;
}

// The dictionary takes the texture under the resolved key. store's autorelease gives up one of the
// caller's references.
void ZTTextureCache::addTextureForKey(ZTTexture2D* texture, const char* key)
{
    ZTAssert(texture != nullptr && key != nullptr, "texture != __null && key != __null");
    store(texture, ZTFileUtils::fullPathFromRelativePath(key));
}

// A null key answers null; other keys are resolved to a full path before lookup.
ZTTexture2D* ZTTextureCache::textureForKey(const char* key)
{
    return key ? m_pTextures->objectForKey(ZTFileUtils::fullPathFromRelativePath(key)) : nullptr;
}

void ZTTextureCache::removeAllTextures()
{
    m_seenPaths.clear();
    m_pTextures->removeAllObjects();
}

void ZTTextureCache::removeUnusedTextures()
{
    for (const std::string& key : m_pTextures->allKeys()) {
        ZTTexture2D* texture = m_pTextures->objectForKey(key);
        // A retain count of 1 means only the dictionary still holds the texture.
        if (texture && texture->retainCount() == 1) {
            m_seenPaths.clear();
            m_pTextures->removeObjectForKey(key);
        }
    }
}

// The texture is removed under every key that maps to it, since addTextureForKey can store one
// texture under several keys.
void ZTTextureCache::removeTexture(ZTTexture2D* texture)
{
    if (!texture) {
        return;
    }
    m_seenPaths.clear();
    for (const std::string& key : m_pTextures->allKeysForObject(texture)) {
        m_pTextures->removeObjectForKey(key);
    }
}

void ZTTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (textureKeyName) {
        m_seenPaths.clear();
        m_pTextures->removeObjectForKey(ZTFileUtils::fullPathFromRelativePath(textureKeyName));
    }
}

// When the texture is already cached, the selector is called at once, before this method returns.
void ZTTextureCache::addImageAsync(const char* path, ZTObject* target, SEL_CallFuncO selector)
{
    ZTAssert(path != nullptr, "path != __null");
    std::string key = keyFor(path);
    if (ZTTexture2D* cached = m_pTextures->objectForKey(key)) {
        if (target && selector) {
            (target->*selector)(cached);
        }
        return;
    }
    ZT_SAFE_RETAIN(target);
    if (!m_pLoader) {
        m_pLoader = std::make_unique<AsyncLoader>();
    }
    // Only the first pending request schedules the callback; later ones add to the count. The
    // callback runs every frame (interval 0).
    if (m_pLoader->pending++ == 0) {
        ZTScheduler::sharedScheduler()->scheduleSelector(
            schedule_selector(ZTTextureCache::addImageAsyncCallBack), this, 0, false);
    }
    {
        std::lock_guard<std::mutex> lock(m_pLoader->requestMutex);
        m_pLoader->requests.push_back(AsyncLoader::Request{key, target, selector});
    }
    m_pLoader->wake.notify_one();
}

// Each call delivers at most one result, so three pending images need at least three frames.
void ZTTextureCache::addImageAsyncCallBack(float)
{
    AsyncLoader::Result result;
    {
        std::lock_guard<std::mutex> lock(m_pLoader->resultMutex);
        if (m_pLoader->results.empty()) {
            return;
        }
        result = std::move(m_pLoader->results.front());
        m_pLoader->results.pop_front();
    }
    AsyncLoader::Request& request = result.request;
    if (result.image) {
        // The texture may already exist if a synchronous load of the same key ran meanwhile, and
        // is then reused.
        ZTTexture2D* texture = m_pTextures->objectForKey(request.filename);
        if (!texture) {
            texture = new ZTTexture2D();
            if (texture->initWithImage(result.image.get())) {
                store(texture, request.filename);
            } else {
                texture->release();
                texture = nullptr;
            }
        }
        if (texture && request.target && request.selector) {
            (request.target->*request.selector)(texture);
        }
    }
    // The target is released whether or not the image decoded. A failed decode only skips the
    // selector call.
    ZT_SAFE_RELEASE(request.target);
    if (--m_pLoader->pending == 0) {
        // The scheduler holds the cache while it is scheduled; let go once nothing is pending.
        ZTScheduler::sharedScheduler()->unscheduleSelector(
            schedule_selector(ZTTextureCache::addImageAsyncCallBack), this);
    }
}

void ZTTextureCache::reloadAllTextures() {}

// The caller frees the returned buffer with delete[]. snprintf truncates the text to 99
// characters.
char* ZTTextureCache::description()
{
    char* text = new char[100];
    std::snprintf(text, 100, "<ZTTextureCache | Number of textures = %u>", m_pTextures->count());
    return text;
}

} // namespace zanth2d
