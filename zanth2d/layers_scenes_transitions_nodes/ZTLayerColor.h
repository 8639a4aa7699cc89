/*
 * Declares a colour layer that keeps its colour, opacity and blend function beside a quad's four
 * pixel-space corner positions and per-corner RGBA colours. The colour and opacity setters refill
 * the colour array, and the content-size setters recompute the corners. All of these mark the
 * drawing changed, as does the blend setter.
 */
#pragma once

#include "ZTProtocols.h"
#include "layers_scenes_transitions_nodes/ZTLayer.h"

namespace zanth2d {

// A layer that fills its content rectangle with one colour and opacity, premultiplied-blended.
class ZTLayerColor : public ZTLayer, public ZTRGBAProtocol, public ZTBlendProtocol
{
public:
    ZTLayerColor();
    ~ZTLayerColor() override;

    // width and height in points.
    virtual bool initWithColorWidthHeight(const ztColor4B& color, float width, float height);
    // Window-sized.
    virtual bool initWithColor(const ztColor4B& color);
    // Both factories return an autoreleased layer, or null when init fails.
    static ZTLayerColor* layerWithColorWidthHeight(const ztColor4B& color, float width, float height);
    static ZTLayerColor* layerWithColor(const ztColor4B& color);

    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    const ztColor3B& getColor() override { return m_tColor; }
    void setColor(const ztColor3B& color) override;
    ztBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    // Marks the drawing changed because the blend function is passed to the renderer with the
    // quad.
    void setBlendFunc(ztBlendFunc blendFunc) override
    {
        m_tBlendFunc = blendFunc;
        markDrawingChanged();
    }
    // Opacity never modifies RGB here: the colour array keeps straight colour, and this setter is
    // ignored.
    void setIsOpacityModifyRGB(bool) override {}
    bool getIsOpacityModifyRGB() override { return false; }

    void draw() override;
    void setContentSize(const ZTSize& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // Corner vertices in pixels and colours, bottom-left, bottom-right, top-left, top-right.
    const GLfloat* squareVertices() const { return m_pSquareVertices; }
    const GLubyte* squareColors() const { return m_pSquareColors; }

protected:
    // Refills the colour array from m_tColor and m_cOpacity; called by init, setColor and
    // setOpacity.
    virtual void updateColor();

    // x/y pairs in pixels for the four corners.
    GLfloat m_pSquareVertices[4 * 2];
    // RGBA bytes per corner, in the same corner order.
    GLubyte m_pSquareColors[4 * 4];
    // Copied into each corner's alpha byte.
    GLubyte m_cOpacity = 0;
    ztColor3B m_tColor{};
    // The premultiplied default, which draw() treats specially when the layer is translucent.
    ztBlendFunc m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

} // namespace zanth2d
