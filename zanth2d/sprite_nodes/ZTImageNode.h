#pragma once

#include <vector>

#include "ZTTypes.h"
#include "base_nodes/ZTNode.h"
#include "cocoa/ZTGeometry.h"
#include "textures/ZTTextureAtlas.h"

namespace zanth2d {

class ZTTexture2D;

// An image drawn as QML's Image draws it in any fill mode: a rectangle of the image (the source, in the
// image's pixels) drawn into a rectangle of the item (the target, in points, y down from the node's
// origin). A source reaching past the image's edges repeats the image there (tiling), one quad per tile
// piece, all in one run of the renderer; mirroring flips the picture across the target. The texture holds
// the image with premultiplied alpha, from a given pixel (a border around it lets filtering at its edges
// read what the texture's edge mode would).
class ZTImageNode : public ZTNode
{
public:
    ZTImageNode() = default;
    ~ZTImageNode() override;

    // Autoreleased; the texture may be null (nothing drawn).
    static ZTImageNode* nodeWithTexture(ZTTexture2D* texture, const ZTSize& imageSize,
                                        const ZTPoint& imageOrigin = ZTPoint(0, 0));

    // Retained. The image's pixels lie in the texture from imageOrigin (pixels from its top left).
    void setTexture(ZTTexture2D* texture, const ZTSize& imageSize,
                    const ZTPoint& imageOrigin = ZTPoint(0, 0));
    ZTTexture2D* getTexture() const { return m_pTexture; }
    void setRects(const ZTRect& target, const ZTRect& source);
    const ZTRect& getTarget() const { return m_tTarget; }
    const ZTRect& getSource() const { return m_tSource; }
    void setMirror(bool mirror);
    GLubyte getOpacity() const { return m_cOpacity; }
    void setOpacity(GLubyte opacity);

    void draw() override;

    // Quads drawn, for tests.
    std::size_t quadCount();

private:
    void rebuild();

    ZTTexture2D* m_pTexture = nullptr;
    ZTSize m_tImageSize;
    ZTPoint m_tImageOrigin;
    ZTRect m_tTarget;
    ZTRect m_tSource;
    bool m_bMirror = false;
    GLubyte m_cOpacity = 255;
    bool m_bDirty = true;
    std::vector<ztV3F_C4B_T2F_Quad> m_quads;
};

} // namespace zanth2d
