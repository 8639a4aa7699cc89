#pragma once

#include <GL/gl.h>

#include "base_nodes/ZTNode.h"
#include "support/ZTRenderer.h"

// An opaque square at its origin drawn with GL itself, from client memory, as code outside the renderer
// draws: what is queued before it must be drawn first, and it reads its colour when drawn.
class SelfDrawnSquare : public zanth2d::ZTNode
{
public:
    // Autoreleased.
    static SelfDrawnSquare* square(float side, GLubyte r, GLubyte g, GLubyte b)
    {
        auto* square = new SelfDrawnSquare();
        const GLfloat corners[8] = {0, 0, side, 0, 0, side, side, side};
        for (int i = 0; i < 8; ++i) {
            square->m_corners[i] = corners[i];
        }
        square->setColour(r, g, b);
        square->autorelease();
        return square;
    }

    // Unmarked, as such code changes: the square draws whatever it holds when drawn.
    void setColour(GLubyte r, GLubyte g, GLubyte b)
    {
        for (int i = 0; i < 4; ++i) {
            m_colours[i * 4] = r;
            m_colours[i * 4 + 1] = g;
            m_colours[i * 4 + 2] = b;
            m_colours[i * 4 + 3] = 255;
        }
    }

    void draw() override
    {
        zanth2d::ZTRenderer::sharedRenderer()->beginDirectDraw();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glVertexPointer(2, GL_FLOAT, 0, m_corners);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colours);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }

private:
    SelfDrawnSquare() = default;
    GLfloat m_corners[8] = {};
    GLubyte m_colours[16] = {};
};
