#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "PrintedOutput.h"
#include "ZTDirector.h"
#include "base_nodes/ZTNode.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "textures/ZTTexture2D.h"

// An autoreleased emitter whose particles are all alike: white, 10 points, living 1 s, born at the
// emitter's origin without speed or variance, in gravity mode. It emits forever, but at a rate too low
// to emit by itself within a test, so particles come from addParticle unless a test sets a rate.
template <typename Emitter> Emitter* plainEmitter(unsigned int pool)
{
    auto* emitter = new Emitter();
    EXPECT_TRUE(emitter->initWithTotalParticles(pool));
    emitter->autorelease();
    const zanth2d::ztColor4F white = {1.0f, 1.0f, 1.0f, 1.0f};
    const zanth2d::ztColor4F none = {0.0f, 0.0f, 0.0f, 0.0f};
    emitter->setStartColor(white);
    emitter->setStartColorVar(none);
    emitter->setEndColor(white);
    emitter->setEndColorVar(none);
    emitter->setStartSize(10.0f);
    emitter->setEndSize(10.0f);
    emitter->setLife(1.0f);
    emitter->setDuration(zanth2d::kZTParticleDurationInfinity);
    emitter->setEmissionRate(0.001f);
    return emitter;
}

// One frame: the scheduler's update stores dt, then the visit (of root, or of the emitter) simulates.
inline void frame(zanth2d::ZTParticleSystem* emitter, float dt, zanth2d::ZTNode* root = nullptr)
{
    emitter->update(dt);
    (root ? root : emitter)->visit();
}

// The number of lines f writes to standard output (the scene graph's log).
template <typename F> int loggedLines(F f, std::string* text = nullptr)
{
    const std::string log = printedBy(f).out;
    if (text)
        *text = log;
    return lineBreaks(log);
}

// A 4 x 4 texture whose quarters differ: red top left, green top right, blue bottom left, white bottom
// right (rows top-down in the image), so that any turn or flip of the picture shows.
inline zanth2d::ZTTexture2D* quarteredTexture()
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool right = x >= 2;
            const bool bottom = y >= 2;
            const unsigned char r = !bottom && !right ? 255 : (bottom && right ? 255 : 0);
            const unsigned char g = !bottom && right ? 255 : (bottom && right ? 255 : 0);
            const unsigned char b = bottom ? 255 : 0;
            pixels.insert(pixels.end(), {r, g, b, 255});
        }
    }
    auto* texture = new zanth2d::ZTTexture2D();
    EXPECT_TRUE(texture->initWithData(pixels.data(), zanth2d::kZTTexture2DPixelFormat_RGBA8888, 4, 4,
                                      zanth2d::ZTSize(4, 4)));
    texture->autorelease();
    return texture;
}

// The largest difference of a colour channel between two pictures, and how many channels differ at all.
inline std::pair<int, int> difference(const std::vector<unsigned char>& a,
                                      const std::vector<unsigned char>& b)
{
    int largest = 0;
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        largest = std::max(largest, d);
        count += d ? 1 : 0;
    }
    return {largest, count};
}
