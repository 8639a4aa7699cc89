#pragma once

#include <GL/gl.h>

namespace zanth2d {

// An RGB colour, one byte a channel.
struct ztColor3B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
};

// An RGBA colour, one byte a channel.
struct ztColor4B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
};

// An RGBA colour, one float from 0 to 1 a channel.
struct ztColor4F
{
    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;
};

// A 2D vertex position.
struct ztVertex2F
{
    GLfloat x;
    GLfloat y;
};

// A vertex position.
struct ztVertex3F
{
    GLfloat x;
    GLfloat y;
    GLfloat z;
};

// A texture coordinate.
struct ztTex2F
{
    GLfloat u;
    GLfloat v;
};

// A textured box upright in its node's space (y up), one colour at every corner: a glyph's quad in fewer
// bytes than its four vertices, from left top to right bottom of both the box and its texture.
struct ztTexturedBox
{
    GLfloat left;
    GLfloat top;
    GLfloat right;
    GLfloat bottom;
    ztColor4B color;
    ztTex2F leftTop;
    ztTex2F rightBottom;
};

// Source and destination factors of glBlendFunc.
struct ztBlendFunc
{
    GLenum src;
    GLenum dst;
};

} // namespace zanth2d
