/*
 * Builds GL textures from raw pixels, decoded images, rendered text or PVR files, and draws them
 * directly. Images are padded to power-of-two sizes, converted to the process-wide default alpha
 * pixel format and uploaded through initWithData, which replaces any earlier texture. The content
 * size and maxS/maxT then say which part of the stored texture the picture covers. Each GL name is
 * tied to the context current when it was made, and is deleted only while that context is current
 * again.
 */
#include "textures/ZTTexture2D.h"
#include "ZTDirector.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ZTConfiguration.h"
#include "ZTMacros.h"
#include "platform/ZTCommon.h"
#include "platform/ZTImage.h"
#include "platform/linux/DesktopWindow.h"
#include "support/ZTGLStateCache.h"
#include "support/ZTRenderer.h"
#include "support/ZTUtils.h"
#include "textures/ZTTexturePVR.h"

namespace zanth2d {

namespace {

// Changed only through setDefaultAlphaPixelFormat, which keeps it to formats canMakeFromImage
// accepts.
ZTTexture2DPixelFormat g_defaultAlphaPixelFormat = kZTTexture2DPixelFormat_Default;
bool g_PVRHaveAlphaPremultiplied = false;

// Float sizes from callers become ints without wrapping: NaN and very negative values become -1 and
// huge ones 1000000, both of which the image refuses.
int toPixels(double value)
{
    // Values in range are truncated toward zero: 12.7 becomes 12 and -0.5 becomes 0.
    return !(value >= -1.0) ? -1 : value > 1.0e6 ? 1000000 : static_cast<int>(value);
}

ZTImage::ETextAlign imageAlignment(ZTTextAlignment alignment)
{
    return alignment == kZTTextAlignmentLeft    ? ZTImage::kAlignLeft
           : alignment == kZTTextAlignmentRight ? ZTImage::kAlignRight
                                                : ZTImage::kAlignCenter;
}

bool isPowerOfTwo(unsigned int value)
{
    return value == ztNextPOT(value);
}

// Copies the image's rows to the top of a zeroed width x height buffer of bytesPerPixel pixels.
unsigned char* padToSize(ZTImage* image, unsigned int potWide, unsigned int potHigh,
                         unsigned int bytesPerPixel)
{
    const unsigned char* source = image->getData();
    ZTAssert(source != nullptr, "tempData != __null");
    // The source is read as 4 bytes per pixel whatever bytesPerPixel is, and potWide and potHigh
    // must be at least the image's width and height, since the padding sizes are unsigned
    // differences. Example: a 100 x 30 image padded to 128 x 32 at 4 bytes has 512-byte rows,
    // clears 112 bytes at the end of each of the 30 rows, then the last 2 rows, 1024 bytes.
    size_t rowBytes = static_cast<size_t>(potWide) * bytesPerPixel;
    size_t size = rowBytes * potHigh;
    // At least one byte is asked for, so a zero size does not depend on what malloc(0) returns.
    auto* data = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
    if (!data) {
        return nullptr;
    }
    unsigned int width = image->getWidth();
    unsigned int height = image->getHeight();
    // Only the padding is cleared: the image's own pixels are written over anyway (labels make one of
    // these for every new text).
    const size_t usedBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (unsigned int y = 0; y < height; ++y) {
        const unsigned char* row = source + static_cast<size_t>(y) * width * 4;
        unsigned char* target = data + rowBytes * y;
        std::memset(target + usedBytes, 0, rowBytes - usedBytes);
        if (bytesPerPixel == 4) {
            std::memcpy(target, row, static_cast<size_t>(width) * 4);
        } else {
            for (unsigned int x = 0; x < width; ++x) {
                // Three-byte output keeps R, G and B and drops each pixel's fourth byte.
                target[x * 3] = row[x * 4];
                target[x * 3 + 1] = row[x * 4 + 1];
                target[x * 3 + 2] = row[x * 4 + 2];
            }
        }
    }
    std::memset(data + rowBytes * height, 0, rowBytes * (potHigh - height));
    return data;
}

// Converts RGBA8888 pixels (R in the low byte of the little-endian word) into 16-bit pixels.
unsigned char* convertTo16Bit(const unsigned char* data, size_t pixels, ZTTexture2DPixelFormat format)
{
    // Two bytes for zero pixels, for the same reason as in padToSize.
    auto* out = static_cast<uint16_t*>(std::malloc(pixels == 0 ? 2 : pixels * 2));
    if (!out) {
        return nullptr;
    }
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = data + i * 4;
        uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        switch (format) {
        case kZTTexture2DPixelFormat_RGB565:
            // Each channel keeps its top bits: R's top 5 at bits 11-15, G's top 6 at 5-10, B's top
            // 5 at 0-4. Opaque red (255, 0, 0, 255) gives v = 0xFF0000FF and the result 0xF800.
            out[i] = static_cast<uint16_t>(((v << 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 19) & 0x001F));
            break;
        case kZTTexture2DPixelFormat_RGBA4444:
            // Top 4 bits of R, G, B and A, from the high nibble down.
            out[i] = static_cast<uint16_t>(((v << 8) & 0xF000) | ((v >> 4) & 0x0F00) | ((v >> 16) & 0x00F0) |
                                           (v >> 28));
            break;
        default: // RGB5A1
            // Top 5 bits of R, G and B, then only A's top bit in bit 0, so any alpha below 128
            // becomes fully transparent.
            out[i] = static_cast<uint16_t>(((v << 8) & 0xF800) | ((v >> 5) & 0x07C0) | ((v >> 18) & 0x003E) |
                                           (v >> 31));
            break;
        }
    }
    return reinterpret_cast<unsigned char*>(out);
}

} // namespace

ZTTexture2D::ZTTexture2D() = default;

ZTTexture2D::~ZTTexture2D()
{
    // Through deleteName, which only deletes when the creating context is current; otherwise the
    // name is just dropped.
    deleteName();
}

void ZTTexture2D::deleteName()
{
    if (const GLuint name = releaseName()) {
        ZTGLStateCache::deleteTexture2D(name);
    }
}

GLuint ZTTexture2D::releaseName()
{
    // Names are the context's own: another context current may hold a live texture of the same name, and
    // a context that is gone took its textures with it.
    GLuint name = 0;
    if (m_uName && DesktopWindow::hasCurrentContext() && DesktopWindow::currentContext() == m_uContext) {
        name = m_uName;
    }
    m_uName = 0;
    return name;
}

bool ZTTexture2D::initWithData(const void* data, ZTTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const ZTSize& contentSize)
{
    GLint internal = 0;
    GLenum format = 0;
    GLenum type = GL_UNSIGNED_BYTE;
    // Maps each format to GL's internal format, format and type: the 16-bit formats pack a pixel
    // into one unsigned short, the others use one byte per component. Automatic, I8 and the PVRTC
    // formats have no case and are refused.
    switch (pixelFormat) {
    case kZTTexture2DPixelFormat_RGBA8888:
        internal = GL_RGBA;
        format = GL_RGBA;
        break;
    case kZTTexture2DPixelFormat_RGB888:
        internal = GL_RGB;
        format = GL_RGB;
        break;
    case kZTTexture2DPixelFormat_RGB565:
        internal = GL_RGB;
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case kZTTexture2DPixelFormat_A8:
        internal = GL_ALPHA;
        format = GL_ALPHA;
        break;
    case kZTTexture2DPixelFormat_AI88:
        internal = GL_LUMINANCE_ALPHA;
        format = GL_LUMINANCE_ALPHA;
        break;
    case kZTTexture2DPixelFormat_RGBA4444:
        internal = GL_RGBA;
        format = GL_RGBA;
        type = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case kZTTexture2DPixelFormat_RGB5A1:
        internal = GL_RGBA;
        format = GL_RGBA;
        type = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    default:
        ZTAssert(0, "0");
        return false;
    }
    // Rows are read tightly packed: an RGB888 row 5 pixels wide is 15 bytes, which the default
    // 4-byte alignment would expect padded to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Re-initialising a texture that already has a name replaces that texture rather than leaving
    // it behind.
    deleteName();
    glGenTextures(1, &m_uName);
    // Recorded with the name so releaseName can later tell whether this context is current.
    m_uContext = DesktopWindow::currentContext();
    ZTGLStateCache::bindTexture2D(m_uName);
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    // Linear filtering with edge clamping, which setTexParameters accepts for the non-power-of-two
    // sizes initWithData allows.
    setAntiAliasTexParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, format, type, data);
    m_tContentSize = contentSize;
    m_ePixelFormat = pixelFormat;
    // Fraction of the stored texture the content covers: 100 pixels of content in a 128-pixel-wide
    // texture gives 0.78125; a zero size gives 0 instead of dividing by zero.
    m_fMaxS = pixelsWide ? contentSize.width / static_cast<float>(pixelsWide) : 0.0f;
    m_fMaxT = pixelsHigh ? contentSize.height / static_cast<float>(pixelsHigh) : 0.0f;
    // Image loads overwrite this with the image's own value afterwards.
    m_bHasPremultipliedAlpha = false;
    return true;
}

bool ZTTexture2D::initWithImage(ZTImage* uiImage)
{
    if (!uiImage || !uiImage->getData()) {
        return false;
    }
    // The power-of-two sizes are checked against GL's maximum texture size before any pixels are
    // copied.
    unsigned int potWide = static_cast<unsigned int>(ztNextPOT(uiImage->getWidth()));
    unsigned int potHigh = static_cast<unsigned int>(ztNextPOT(uiImage->getHeight()));
    unsigned int maxSize =
        static_cast<unsigned int>(ZTConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (potWide > maxSize || potHigh > maxSize) {
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, potWide, potHigh);
}

bool ZTTexture2D::initPremultipliedATextureWithImage(ZTImage* image, unsigned int potWide,
                                                     unsigned int potHigh)
{
    ZTTexture2DPixelFormat pixelFormat;
    // Images with alpha take the global default; opaque ones keep 24-bit colour unless their
    // components are under 8 bits, and then take RGB565.
    if (image->hasAlpha()) {
        pixelFormat = g_defaultAlphaPixelFormat;
    } else {
        pixelFormat = image->getBitsPerComponent() >= 8 ? kZTTexture2DPixelFormat_RGB888
                                                        : kZTTexture2DPixelFormat_RGB565;
    }
    ZTSize contentSize(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));

    unsigned char* data = nullptr;
    switch (pixelFormat) {
    case kZTTexture2DPixelFormat_RGBA8888:
    case kZTTexture2DPixelFormat_RGB565:
    case kZTTexture2DPixelFormat_A8:
    case kZTTexture2DPixelFormat_RGBA4444:
    case kZTTexture2DPixelFormat_RGB5A1:
        // Every format but RGB888 starts from 4-byte pixels; the 16-bit ones are converted from
        // those below.
        data = padToSize(image, potWide, potHigh, 4);
        break;
    case kZTTexture2DPixelFormat_RGB888:
        data = padToSize(image, potWide, potHigh, 3);
        break;
    default:
        ZTAssert(0, "0");
        return false;
    }
    if (!data) {
        return false;
    }
    // The padded pixel count, not the image's, since data holds the whole power-of-two buffer.
    size_t pixels = static_cast<size_t>(potWide) * potHigh;
    if (pixelFormat == kZTTexture2DPixelFormat_RGB565 || pixelFormat == kZTTexture2DPixelFormat_RGBA4444 ||
        pixelFormat == kZTTexture2DPixelFormat_RGB5A1) {
        unsigned char* converted = convertTo16Bit(data, pixels, pixelFormat);
        // The padded buffer is freed whether or not conversion succeeded.
        std::free(data);
        if (!converted) {
            return false;
        }
        data = converted;
    } else if (pixelFormat == kZTTexture2DPixelFormat_A8) {
        // An 8-bit alpha request still uploads the 32-bit pixels.
        pixelFormat = kZTTexture2DPixelFormat_RGBA8888;
    }
    initWithData(data, pixelFormat, potWide, potHigh, contentSize);
    // Replaces the false that initWithData set with what the image reports.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    // initWithData has handed the pixels to GL by now, so the local buffer can go.
    std::free(data);
    return true;
}

bool ZTTexture2D::initWithString(const char* text, const char* fontName, float fontSize)
{
    ZTImage image;
    if (!image.initWithString(text, 0, 0, ZTImage::kAlignCenter, fontName, toPixels(fontSize))) {
        return false;
    }
    return initWithImage(&image);
}

bool ZTTexture2D::initWithString(const char* text, const ZTSize& dimensions, ZTTextAlignment alignment,
                                 const char* fontName, float fontSize)
{
    ZTImage image;
    return renderString(image, text, dimensions, alignment, fontName, fontSize) && initWithImage(&image);
}

bool ZTTexture2D::renderString(ZTImage& image, const char* text, const ZTSize& dimensions,
                               ZTTextAlignment alignment, const char* fontName, float fontSize)
{
    // Box sizes are rounded up before conversion, so 99.2 pixels becomes 100.
    return image.initWithString(text, toPixels(std::ceil(dimensions.width)),
                                toPixels(std::ceil(dimensions.height)), imageAlignment(alignment), fontName,
                                toPixels(fontSize));
}

bool ZTTexture2D::drawPlainString(const char* text, const ZTSize& dimensions, ZTTextAlignment alignment,
                                  const char* fontName, float fontSize, const ZTImage::CoverageTarget& target)
{
    // Same rounding as renderString, so both see the same box and font size.
    return ZTImage::drawPlainText(text, toPixels(std::ceil(dimensions.width)),
                                  toPixels(std::ceil(dimensions.height)), imageAlignment(alignment), fontName,
                                  toPixels(fontSize), target);
}

bool ZTTexture2D::initWithPVRFile(const char* file)
{
    // Any load failure releases the PVR object and leaves this texture as it was.
    auto* pvr = new ZTTexturePVR();
    if (!pvr->initWithContentsOfFile(file)) {
        pvr->release();
        return false;
    }
    // Set before this texture adopts the PVR object's name and releases the object at the end.
    pvr->setRetainName(true);
    deleteName();
    m_uName = pvr->getName();
    // The adopted name is tied to the context current now, as initWithData does.
    m_uContext = DesktopWindow::currentContext();
    // The whole stored texture counts as content.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = ZTSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = g_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    setAntiAliasTexParameters();
    pvr->release();
    return true;
}

ZTSize ZTTexture2D::getContentSize()
{
    // Example: 200 pixels of content at scale 2 give 100 points.
    float scale = ZTDirector::sharedDirector()->getContentScaleFactor();
    return ZTSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void ZTTexture2D::setTexParameters(ztTexParams* texParams)
{
    // Textures whose sizes are not powers of two must clamp at both edges.
    ZTAssert((isPowerOfTwo(m_uPixelsWide) && isPowerOfTwo(m_uPixelsHigh)) ||
                 (texParams->wrapS == GL_CLAMP_TO_EDGE && texParams->wrapT == GL_CLAMP_TO_EDGE),
             "(m_uPixelsWide == ztNextPOT(m_uPixelsWide) && m_uPixelsHigh == ztNextPOT(m_uPixelsHigh)) || "
             "(texParams->wrapS == 0x812F && texParams->wrapT == 0x812F)");
    // glTexParameteri acts on the bound texture, so this one is bound first.
    ZTGLStateCache::bindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

void ZTTexture2D::setAntiAliasTexParameters()
{
    ztTexParams params = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void ZTTexture2D::setAliasTexParameters()
{
    ztTexParams params = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void ZTTexture2D::generateMipmap()
{
    ZTAssert(isPowerOfTwo(m_uPixelsWide) && isPowerOfTwo(m_uPixelsHigh),
             "m_uPixelsWide == ztNextPOT(m_uPixelsWide) && m_uPixelsHigh == ztNextPOT(m_uPixelsHigh)");
    ZTGLStateCache::bindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
}

void ZTTexture2D::drawAtPoint(const ZTPoint& point)
{
    // Strip order is bottom-left, bottom-right, top-left, top-right; the bottom vertices take t =
    // maxT and the top ones t = 0, so the texture's first row appears at the top.
    GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    // Content width in pixels: a 128-pixel texture with maxS 0.78125 draws 100 pixels wide.
    GLfloat width = static_cast<GLfloat>(m_uPixelsWide) * m_fMaxS;
    GLfloat height = static_cast<GLfloat>(m_uPixelsHigh) * m_fMaxT;
    GLfloat vertices[] = {point.x, point.y,          0.0f, width + point.x, point.y,          0.0f,
                          point.x, height + point.y, 0.0f, width + point.x, height + point.y, 0.0f};
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    ZTGLStateCache::bindTexture2D(m_uName);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void ZTTexture2D::drawInRect(const ZTRect& rect)
{
    GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    GLfloat vertices[] = {rect.origin.x,
                          rect.origin.y,
                          rect.origin.x + rect.size.width,
                          rect.origin.y,
                          rect.origin.x,
                          rect.origin.y + rect.size.height,
                          rect.origin.x + rect.size.width,
                          rect.origin.y + rect.size.height};
    ZTRenderer::sharedRenderer()->beginDirectDraw();
    ZTGLStateCache::bindTexture2D(m_uName);
    // Two components per vertex here, against three in drawAtPoint.
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

unsigned int ZTTexture2D::bitsPerPixelForFormat()
{
    switch (m_ePixelFormat) {
    case kZTTexture2DPixelFormat_RGBA8888:
        return 32;
    case kZTTexture2DPixelFormat_RGB888:
        return 24;
    case kZTTexture2DPixelFormat_RGB565:
    case kZTTexture2DPixelFormat_AI88:
    case kZTTexture2DPixelFormat_RGBA4444:
    case kZTTexture2DPixelFormat_RGB5A1:
        return 16;
    case kZTTexture2DPixelFormat_A8:
    case kZTTexture2DPixelFormat_I8:
        return 8;
    case kZTTexture2DPixelFormat_PVRTC4:
        return 4;
    case kZTTexture2DPixelFormat_PVRTC2:
        return 2;
    // Automatic and any unlisted value land here and give 0.
    default:
        ZTAssert(false, "false");
        return 0;
    }
}

char* ZTTexture2D::description()
{
    char* text = new char[100];
    // Text longer than the 100-byte buffer is cut short and still terminated.
    std::snprintf(text, 100, "<ZTTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>",
                  m_uName, m_uPixelsWide, m_uPixelsHigh, static_cast<double>(m_fMaxS),
                  static_cast<double>(m_fMaxT));
    return text;
}

// Returns the pointer unchanged; length is unused.
void* ZTTexture2D::keepData(void* data, unsigned int)
{
    return data;
}

void ZTTexture2D::releaseData(void* data)
{
    // Meant for malloc'd buffers, like those padToSize and convertTo16Bit return.
    std::free(data);
}

void ZTTexture2D::setDefaultAlphaPixelFormat(ZTTexture2DPixelFormat format)
{
    // The next image loaded would otherwise meet a format it cannot be converted to.
    if (!canMakeFromImage(format)) {
        ZTLog("ZTTexture2D: WARNING: images cannot be loaded in pixel format %d, the default alpha pixel "
              "format stays %d\n",
              static_cast<int>(format), static_cast<int>(g_defaultAlphaPixelFormat));
        return;
    }
    g_defaultAlphaPixelFormat = format;
}

ZTTexture2DPixelFormat ZTTexture2D::defaultAlphaPixelFormat()
{
    return g_defaultAlphaPixelFormat;
}

bool ZTTexture2D::canMakeFromImage(ZTTexture2DPixelFormat format)
{
    // The same six formats initPremultipliedATextureWithImage has cases for.
    switch (format) {
    case kZTTexture2DPixelFormat_RGBA8888:
    case kZTTexture2DPixelFormat_RGB888:
    case kZTTexture2DPixelFormat_RGB565:
    case kZTTexture2DPixelFormat_A8:
    case kZTTexture2DPixelFormat_RGBA4444:
    case kZTTexture2DPixelFormat_RGB5A1:
        return true;
    default:
        return false;
    }
}

void ZTTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    // Read by initWithPVRFile for each later PVR load; textures already made keep their value.
    g_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

} // namespace zanth2d
