/*
 * Wraps a framebuffer object whose colour attachment is a power-of-two texture, so that anything
 * drawn between begin and end lands in that texture, which a vertically flipped sprite child then
 * shows. Initialisation checks GL support, size and format, makes the texture from zeroed memory,
 * adds an optional depth and stencil renderbuffer and puts the earlier framebuffer binding back.
 * begin saves the viewport and framebuffer binding, pushes a matrix and sets a projection fitted
 * to the texture, and end undoes these in reverse order. Each read-back goes through
 * readRectangle, which runs its own begin and end around glReadPixels and reorders the rows so the
 * top row comes first.
 */
#include "misc_nodes/ZTRenderTexture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ZTConfiguration.h"
#include "ZTDirector.h"
#include "cocoa/ZTAutoreleasedFactory.h"
#include "platform/ZTCommon.h"
#include "platform/ZTFileUtils.h"
#include "platform/ZTImage.h"
#include "platform/linux/DesktopWindow.h"
#include "platform/linux/ZTEGLView.h"
#include "sprite_nodes/ZTSprite.h"
#include "support/ZTGLStack.h"
#include "support/ZTRenderer.h"
#include "support/ZTUtils.h"

namespace zanth2d {

namespace {

// The formats a texture can be made from raw data in.
bool isUploadableFormat(ZTTexture2DPixelFormat format)
{
    // Only these seven formats pass, and any other value makes initialisation fail before a GL
    // object is made.
    switch (format) {
    case kZTTexture2DPixelFormat_RGBA8888:
    case kZTTexture2DPixelFormat_RGB888:
    case kZTTexture2DPixelFormat_RGB565:
    case kZTTexture2DPixelFormat_A8:
    case kZTTexture2DPixelFormat_AI88:
    case kZTTexture2DPixelFormat_RGBA4444:
    case kZTTexture2DPixelFormat_RGB5A1:
        return true;
    default:
        return false;
    }
}

void clearBound(float r, float g, float b, float a)
{
    // Clears whatever framebuffer is bound at the time, then puts the earlier clear colour back,
    // so later clears elsewhere keep their own colour.
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

} // namespace

ZTRenderTexture::~ZTRenderTexture()
{
    removeAllChildrenWithCleanup(true);
    // With no sprite, the texture still holds the reference from new in init, for example when
    // init stopped at the framebuffer check. After a full init, init has already released its own
    // reference to the sprite.
    if (!m_pSprite && m_pTexture) {
        m_pTexture->release();
    }
    // GL names are deleted only while a context is current.
    if (m_uFBO && DesktopWindow::hasCurrentContext()) {
        glDeleteFramebuffers(1, &m_uFBO);
    }
    if (m_uDepthStencil && DesktopWindow::hasCurrentContext()) {
        glDeleteRenderbuffers(1, &m_uDepthStencil);
    }
}

ZTRenderTexture* ZTRenderTexture::renderTextureWithWidthAndHeight(int width, int height,
                                                                  ZTTexture2DPixelFormat format)
{
    return ztMakeAutoreleased<ZTRenderTexture>(
        [&](ZTRenderTexture* pTexture) { return pTexture->initWithWidthAndHeight(width, height, format); });
}

ZTRenderTexture* ZTRenderTexture::renderTextureWithWidthAndHeight(int width, int height,
                                                                  ZTTexture2DPixelFormat format,
                                                                  GLenum depthStencilFormat)
{
    return ztMakeAutoreleased<ZTRenderTexture>([&](ZTRenderTexture* pTexture) {
        return pTexture->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

ZTRenderTexture* ZTRenderTexture::renderTextureWithWidthAndHeight(int width, int height)
{
    return renderTextureWithWidthAndHeight(width, height, kZTTexture2DPixelFormat_RGBA8888);
}

bool ZTRenderTexture::initWithWidthAndHeight(int width, int height, ZTTexture2DPixelFormat format)
{
    // A depthStencilFormat of 0 means no depth or stencil renderbuffer is attached.
    return initWithWidthAndHeight(width, height, format, 0);
}

bool ZTRenderTexture::initWithWidthAndHeight(int width, int height, ZTTexture2DPixelFormat format,
                                             GLenum depthStencilFormat)
{
    if (ZTConfiguration::sharedConfiguration()->getGlesVersion() < kZTGlesVersion1_1) {
        ZTLog("ZTRenderTexture: ERROR: the GL context has no framebuffer objects\n");
        return false;
    }
    // Records the current binding so that every exit after glBindFramebuffer can restore it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    // The content scale is cut to an int, so a scale of 1.5 counts as 1. The pixel size is worked
    // out in long so that a large point size times the scale cannot overflow int.
    const int scale = static_cast<int>(ZTDirector::sharedDirector()->getContentScaleFactor());
    const long w = static_cast<long>(width) * scale;
    const long h = static_cast<long>(height) * scale;
    const long maxSize = ZTConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Both sides rounded by ztNextPOT must fit the maximum texture size. For example, 300 x 200
    // points at scale 2 are 600 x 400 pixels; if these round to 1024 x 512, a maximum of 512
    // rejects the width.
    if (w <= 0 || h <= 0 || static_cast<long>(ztNextPOT(w)) > maxSize ||
        static_cast<long>(ztNextPOT(h)) > maxSize) {
        ZTLog("ZTRenderTexture: ERROR: a render texture of %d x %d points is not possible\n", width, height);
        return false;
    }
    if (!isUploadableFormat(format)) {
        ZTLog("ZTRenderTexture: ERROR: pixel format %d can not be drawn into\n", static_cast<int>(format));
        return false;
    }
    const unsigned int potWide = static_cast<unsigned int>(ztNextPOT(w));
    const unsigned int potHigh = static_cast<unsigned int>(ztNextPOT(h));
    // Four bytes per pixel covers the widest of the accepted formats, so the buffer is large
    // enough for any of them, and it starts the texture as all zeros.
    void* zeros = std::calloc(static_cast<size_t>(potWide) * potHigh, 4);
    if (!zeros) {
        return false;
    }
    m_ePixelFormat = format;
    m_pTexture = new ZTTexture2D();
    // The storage is potWide x potHigh, while the content size is the pixel size w x h. Only the
    // content part is shown and read back.
    m_pTexture->initWithData(zeros, format, potWide, potHigh,
                             ZTSize(static_cast<float>(w), static_cast<float>(h)));
    std::free(zeros);

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthStencil);
        // The renderbuffer matches the full power-of-two storage, the same size as the colour
        // attachment.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(potWide),
                              static_cast<GLsizei>(potHigh));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
        // Combined depth and stencil formats are also attached as stencil. A depth-only format
        // leaves the stencil unattached.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8 || depthStencilFormat == GL_DEPTH_STENCIL) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthStencil);
        }
    }
    // On failure, the texture and framebuffer stay in the members. The destructor then deletes the
    // framebuffer and releases the texture, since there is no sprite.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        ZTLog("ZTRenderTexture: ERROR: the framebuffer of a %d x %d render texture is incomplete\n", width,
              height);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
        return false;
    }
    m_pTexture->setAliasTexParameters();

    m_pSprite = ZTSprite::spriteWithTexture(m_pTexture);
    // The sprite holds the texture from here on.
    m_pTexture->release();
    // A scale of -1 on y flips the sprite, making up for GL storing the texture's rows bottom up,
    // which readRectangle also reverses.
    m_pSprite->setScaleY(-1);
    addChild(m_pSprite);
    // Source colour is not multiplied by alpha again; the texture's pixels are treated as already
    // premultiplied.
    m_pSprite->setBlendFunc(ztBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    return true;
}

void ZTRenderTexture::begin()
{
    // The matrix is pushed here before the framebuffer switch, and end pops it after restoring the
    // binding, so the two calls nest.
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    ZTGLStack::pushMatrix();
    const ZTSize texture = m_pTexture->getContentSizeInPixels();
    const ZTSize display = ZTDirector::sharedDirector()->getDisplaySizeInPixels();
    // The window's projection, squeezed so that the texture's size fills the texture.
    if (display.width > 0 && display.height > 0) {
        // glOrtho scales incoming coordinates by rw and rh before the window's projection. With a
        // 1024 x 768 display and a 512 x 256 texture, rw = 2 and rh = 3, so (512, 256) becomes
        // (1024, 768), the window's far corner, which the new viewport puts at the texture's
        // corner. The guard skips a zero display size, which would make rw 0.
        const float rw = display.width / texture.width;
        const float rh = display.height / texture.height;
        glOrtho(-1.0 / rw, 1.0 / rw, -1.0 / rh, 1.0 / rh, -1, 1);
    }
    glGetIntegerv(GL_VIEWPORT, m_aOldViewport);
    // The viewport is the content size, not the power-of-two storage, so drawing stays inside the
    // part the sprite shows.
    glViewport(0, 0, static_cast<GLsizei>(texture.width), static_cast<GLsizei>(texture.height));

    // Read again at each begin, so end goes back to whatever was bound at that moment, even
    // another render texture's framebuffer.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    if (m_uDepthStencil) {
        // As the window's depth and stencil are at the start of a frame.
        GLboolean depthMask = GL_TRUE;
        GLint stencilMask = -1;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
        // Clears respect the write masks, so both masks are opened fully for this clear and then
        // set back to what they were.
        glDepthMask(GL_TRUE);
        glStencilMask(~0u);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDepthMask(depthMask);
        glStencilMask(static_cast<GLuint>(stencilMask));
    }

    // These states stay on after end, which does not turn them off.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void ZTRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    // The clear comes after begin, so it lands in the texture and not in the window.
    clearBound(r, g, b, a);
}

void ZTRenderTexture::end(bool)
{
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    ZTGLStack::popMatrix();
    ZTDirector* director = ZTDirector::sharedDirector();
    if (ZTEGLView* view = director->getOpenGLView()) {
        const ZTSize display = director->getDisplaySizeInPixels();
        // With a director view, the viewport is reset to the whole display, not to the saved
        // value. The saved value is used only when there is no view.
        view->setViewPortInPoints(0, 0, display.width, display.height);
    } else {
        glViewport(m_aOldViewport[0], m_aOldViewport[1], m_aOldViewport[2], m_aOldViewport[3]);
    }
}

void ZTRenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

unsigned char* ZTRenderTexture::readRectangle(int x, int y, int& width, int& height)
{
    if (!m_pTexture) {
        return nullptr;
    }
    const ZTSize size = m_pTexture->getContentSizeInPixels();
    const int tw = static_cast<int>(size.width);
    const int th = static_cast<int>(size.height);
    // The origin must lie inside the texture, and the size must be either both 0 (the whole
    // texture) or both positive; a width of 0 with a height of 5 fails.
    if (x < 0 || y < 0 || x >= tw || y >= th || width < 0 || height < 0 || ((width == 0) != (height == 0))) {
        return nullptr;
    }
    if (width == 0) {
        width = tw;
        height = th;
    }
    // For example, on a 100 x 100 texture, x = 90 with width 50 gives width 10. The clipped size
    // is written back before the format check, even when that check then fails.
    height = std::min(height, th - y);
    width = std::min(width, tw - x);
    if (m_ePixelFormat != kZTTexture2DPixelFormat_RGBA8888) {
        ZTLog("ZTRenderTexture: ERROR: only RGBA8888 render textures can be read back\n");
        return nullptr;
    }

    // The whole power-of-two storage is read, so its size is checked against GL's maximum again
    // before allocating it.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const unsigned long potWide = ztNextPOT(static_cast<unsigned long>(tw));
    const unsigned long potHigh = ztNextPOT(static_cast<unsigned long>(th));
    if (potWide == 0 || potHigh == 0 || potWide > static_cast<unsigned long>(maxSize) ||
        potHigh > static_cast<unsigned long>(maxSize)) {
        return nullptr;
    }
    // The nothrow allocations turn a lack of memory into a null return, and whichever array was
    // made is freed.
    auto* result = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    auto* read = new (std::nothrow) unsigned char[potWide * potHigh * 4];
    if (!result || !read) {
        delete[] result;
        delete[] read;
        return nullptr;
    }
    // begin binds this texture's framebuffer so that glReadPixels reads from it. Pack alignment 1
    // means rows have no padding, and that setting stays in effect afterwards.
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(potWide), static_cast<GLsizei>(potHigh), GL_RGBA,
                 GL_UNSIGNED_BYTE, read);
    end();

    // GL's rows run bottom up: the top row of the rectangle comes first.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int i = 0; i < height; ++i) {
        // With y = 2 and height = 3, output rows 0, 1 and 2 come from GL rows 4, 3 and 2. Source
        // offsets use potWide as the row length because the whole storage was read.
        const size_t readRow = static_cast<size_t>(y + height - 1 - i);
        std::memcpy(result + i * rowBytes, read + (readRow * potWide + static_cast<size_t>(x)) * 4, rowBytes);
    }
    delete[] read;
    return result;
}

bool ZTRenderTexture::getUIImageFromBuffer(ZTImage* image, int x, int y, int width, int height)
{
    if (!image) {
        return false;
    }
    // width and height come back cut to the texture, so the byte count below matches the array.
    unsigned char* pixels = readRectangle(x, y, width, height);
    if (!pixels) {
        return false;
    }
    // Raw RGBA bytes at 8 bits per component, width x height x 4 bytes in all.
    const bool ok =
        image->initWithImageData(pixels, width * height * 4, ZTImage::kFmtRawData, width, height, 8);
    delete[] pixels;
    return ok;
}

unsigned char* ZTRenderTexture::getBuffer(unsigned char* buffer, int x, int y, int width, int height)
{
    unsigned char* pixels = readRectangle(x, y, width, height);
    // buffer is never written; on success the caller owns the new array instead.
    return pixels ? pixels : buffer;
}

bool ZTRenderTexture::saveBuffer(const char* fileName, int x, int y, int width, int height)
{
    ZTImage image;
    if (!getUIImageFromBuffer(&image, x, y, width, height)) {
        return false;
    }
    return image.saveToFile(fileName, true);
}

bool ZTRenderTexture::saveBuffer(int format, const char* fileName, int x, int y, int width, int height)
{
    // format is only checked against the two values and is not passed on, so the file's kind rests
    // on the name alone.
    if (format != kZTImageFormatJPG && format != kZTImageFormatPNG) {
        ZTLog("ZTRenderTexture: ERROR: image format %d can not be saved, only JPG (0) and PNG (1)\n", format);
        return false;
    }
    // A null fileName gives just the writeable folder's path.
    const std::string path = ZTFileUtils::getWriteablePath() + (fileName ? fileName : "");
    return saveBuffer(path.c_str(), x, y, width, height);
}

unsigned char* ZTRenderTexture::getUIImageAsDataFromBuffer(int)
{
    // The format argument is ignored.
    return nullptr;
}

} // namespace zanth2d
