#pragma once

#include "cocoa/ZTGeometry.h"

class QQuickItem;

namespace zanth2d {
class ZTImageNode;
class ZTTexture2D;
} // namespace zanth2d

// How Qt Quick's Image draws an image other than stretched whole over its box: in its fill mode (fit,
// crop, the three tilings, pad) and alignment, at its source size, mirrored or unsmoothed. The image is
// the one the item itself loaded (its size already the source size), made a texture once per picture and
// smoothing, shared by every image that shows it.
class QuickImageFill
{
public:
    QuickImageFill() = delete;

    // Whether the item is a Qt Quick Image that is not its whole picture stretched over its box with
    // smoothing, which the image manager's sprite draws.
    static bool isFilled(QQuickItem* item);
    // Puts the item's picture, rectangles and mirroring into the node; a node without picture (none
    // loaded yet) draws nothing.
    static void update(QQuickItem* item, zanth2d::ZTImageNode* node);
    // Qt Quick's target rectangle (the item's points) and source rectangle (the picture's pixels, past its
    // edges where it repeats) for the item as it is; false when nothing is drawn.
    static bool rectangles(QQuickItem* item, zanth2d::ZTRect& target, zanth2d::ZTRect& source);
    // Lets go of the textures no image shows any more.
    static void removeUnusedTextures();
};
