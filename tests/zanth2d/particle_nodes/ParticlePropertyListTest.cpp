// Reading an emitter from a particle property list, with files written by Python's plistlib.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureDir.h"
#include "ParticleTestSupport.h"
#include "PngFixture.h"
#include "particle_nodes/ZTParticleSystemQuad.h"
#include "sprite_nodes/SpriteScene.h"
#include "textures/ZTTexture2D.h"
#include "textures/ZTTextureCache.h"

using namespace zanth2d;

namespace {

// Defines png(), an 8 x 8 white "dot.png", its gzip + base64 text TEX, and write(name, dict).
const std::string kPlistWriter = std::string(kPythonPngWriter) + R"PY(
import base64, gzip, plistlib
png("dot.png", 8, 8, lambda x, y: bytes([255, 255, 255, 255]))
TEX = base64.b64encode(gzip.compress(open("dot.png", "rb").read())).decode()
def write(name, values):
    with open(name, "wb") as f:
        plistlib.dump(values, f)
)PY";

// Writes the test's plist files with Python into a fresh fixture folder and loads emitters from
// there. Subclasses add Python lines with script and only then call this SetUp, which runs the
// writer's definitions followed by those lines; lines added after SetUp never run.
class ParticlePropertyList : public ::testing::Test
{
protected:
    // A failed script stops the test and prints the script that failed.
    void SetUp() override { ASSERT_TRUE(m_dir.python(kPlistWriter + m_script)) << m_script; }

    // Python lines run after the writer's definitions.
    void script(const std::string& lines) { m_script += lines + "\n"; }

    // Loads a file from the fixture folder by name; a refused file gives nullptr.
    ZTParticleSystemQuad* load(const std::string& name)
    {
        return ZTParticleSystemQuad::particleWithFile(m_dir.path(name).c_str());
    }

    FixtureDir m_dir;
    std::string m_script;
    SpriteScene m_scene;
};

class ParticlePropertyListFiles : public ParticlePropertyList
{
protected:
    void SetUp() override
    {
        script(R"PY(
write("minimal.plist", {"maxParticles": 50, "particleLifespan": 2, "textureImageData": TEX})
write("radius.plist", {"maxParticles": 10, "particleLifespan": 1, "textureImageData": TEX, "emitterType": 1,
                       "maxRadius": 100, "maxRadiusVariance": 7, "minRadius": 10, "rotatePerSecond": 45,
                       "speed": 99})
write("placed.plist", {"maxParticles": 10, "particleLifespan": 1, "textureImageData": TEX,
                       "sourcePositionx": 20, "sourcePositiony": 30.5, "sourcePositionVariancex": 4})
write("booleans.plist", {"maxParticles": 10, "particleLifespan": 1, "textureImageData": TEX,
                         "emitterType": True, "angle": False, "duration": True})
import os, shutil
os.mkdir("beside")
png("beside/fire.png", 4, 4, lambda x, y: bytes([255, 0, 0, 255]))
write("beside/effect.plist", {"maxParticles": 10, "particleLifespan": 1, "textureFileName": "fire.png",
                              "textureImageData": ""})
write("embedded.plist", {"maxParticles": 10, "particleLifespan": 1, "textureFileName": "fire.png",
                         "textureImageData": TEX})
)PY");
        // Runs last, after script, so the files above exist before any test loads them.
        ParticlePropertyList::SetUp();
    }
};

} // namespace

TEST_F(ParticlePropertyListFiles, poolAndLifespanAloneGiveTheRateAndGravityModeWithAllElseZero)
{
    ZTParticleSystemQuad* e = load("minimal.plist");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getTotalParticles(), 50u);
    // Only maxParticles and particleLifespan are given, so the rate is 50 / 2 = 25 a second. Every
    // absent number reads as zero, start alpha and blend source included.
    EXPECT_EQ(e->getEmissionRate(), 25.0f);
    EXPECT_EQ(e->getEmitterMode(), kZTParticleModeGravity);
    EXPECT_EQ(e->getPositionType(), kZTPositionTypeFree);
    EXPECT_EQ(e->getSpeed(), 0.0f);
    EXPECT_EQ(e->getDuration(), 0.0f);
    EXPECT_EQ(e->getStartColor().a, 0.0f);
    EXPECT_EQ(e->getBlendFunc().src, 0u);
    ASSERT_NE(e->getTexture(), nullptr);
    EXPECT_EQ(e->getTexture()->getPixelsWide(), 8u);
    // The emitter keeps the full path it was loaded from.
    EXPECT_EQ(e->getPlistFile(), m_dir.path("minimal.plist"));
}

TEST_F(ParticlePropertyListFiles, radiusModeTakesMaxRadiusAsTheStartAndMinRadiusAsTheEnd)
{
    ZTParticleSystemQuad* e = load("radius.plist");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getEmitterMode(), kZTParticleModeRadius);
    // emitterType 1 is radius mode: maxRadius and its variance become the start, and minRadius
    // becomes the end with no variance. Speed 99 is ignored.
    EXPECT_EQ(e->getStartRadius(), 100.0f);
    EXPECT_EQ(e->getStartRadiusVar(), 7.0f);
    EXPECT_EQ(e->getEndRadius(), 10.0f);
    EXPECT_EQ(e->getEndRadiusVar(), 0.0f);
    EXPECT_EQ(e->getRotatePerSecond(), 45.0f);
    EXPECT_EQ(e->getSpeed(), 0.0f) << "gravity keys are not read in radius mode";
}

TEST_F(ParticlePropertyListFiles, sourcePositionMovesTheNodeAndLeavesTheSourcePosition)
{
    ZTParticleSystemQuad* e = load("placed.plist");
    ASSERT_NE(e, nullptr);
    // sourcePositionx and sourcePositiony place the node itself, so the source position stays at
    // the origin; the variance is read as posVar.
    EXPECT_EQ(e->getPosition().x, 20.0f);
    EXPECT_EQ(e->getPosition().y, 30.5f);
    EXPECT_EQ(e->getSourcePosition().x, 0.0f);
    EXPECT_EQ(e->getPosVar().x, 4.0f);
}

TEST_F(ParticlePropertyListFiles, booleanElementsReadAsOneAndZero)
{
    ZTParticleSystemQuad* e = load("booleans.plist");
    ASSERT_NE(e, nullptr);
    // True reads as 1, which makes emitterType radius mode and duration 1; False reads as 0.
    EXPECT_EQ(e->getEmitterMode(), kZTParticleModeRadius);
    EXPECT_EQ(e->getAngle(), 0.0f);
    EXPECT_EQ(e->getDuration(), 1.0f);
}

TEST_F(ParticlePropertyListFiles, textureBesideTheFileWinsOverTheEmbeddedImage)
{
    ZTParticleSystemQuad* e = load("beside/effect.plist");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->getTexture(), nullptr);
    // fire.png next to the plist is found relative to the plist's folder and used even though
    // textureImageData is empty; it is 4 wide, where the embedded dot is 8.
    EXPECT_EQ(e->getTexture()->getPixelsWide(), 4u);
    EXPECT_EQ(ZTTextureCache::sharedTextureCache()->textureForKey(m_dir.path("beside/fire.png").c_str()),
              e->getTexture());
}

TEST_F(ParticlePropertyListFiles, missingTextureFileFallsBackToTheEmbeddedImageCachedUnderItsPath)
{
    ZTParticleSystemQuad* e = nullptr;
    // There is no fire.png beside this file, so the embedded 8 x 8 image is used without a log
    // line and cached under the path the file would have had.
    EXPECT_EQ(loggedLines([&] { e = load("embedded.plist"); }), 0) << "the missing file is not reported";
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->getTexture(), nullptr);
    EXPECT_EQ(e->getTexture()->getPixelsWide(), 8u);
    EXPECT_EQ(ZTTextureCache::sharedTextureCache()->textureForKey(m_dir.path("fire.png").c_str()),
              e->getTexture());
}

// Every broken file fails the load with exactly one log line.

class BrokenParticlePropertyList : public ParticlePropertyList
{
protected:
    void SetUp() override
    {
        // Each broken file is the working dictionary ok with one change, where None drops the key.
        // Besides wrong values and types, there is a non-dictionary root, plain text, a cut-off
        // file, an empty file, and texture data that fails as base64, as gzip or as an image.
        script(R"PY(
import gzip, base64
ok = {"maxParticles": 10, "particleLifespan": 1, "textureImageData": TEX}
def broken(name, **changes):
    values = dict(ok)
    values.update(changes)
    write(name, {k: v for k, v in values.items() if v is not None})
plistlib.dump(["maxParticles", 10], open("array.plist", "wb"))
open("text.plist", "w").write("maxParticles = 10")
open("truncated.plist", "wb").write(plistlib.dumps(ok)[:200])
open("empty.plist", "wb").write(b"")
broken("emitter3.plist", emitterType=3)
broken("notexture.plist", textureImageData=None)
broken("missingfile.plist", textureImageData=None, textureFileName="nowhere.png")
broken("emptydata.plist", textureImageData="", textureFileName="nowhere.png")
broken("badbase64.plist", textureImageData="QQ=Q=")
broken("nobase64.plist", textureImageData="@@@@")
broken("notgzip.plist", textureImageData=base64.b64encode(b"plain bytes, not compressed").decode())
broken("notpng.plist", textureImageData=base64.b64encode(gzip.compress(b"not an image")).decode())
broken("speeddict.plist", speed={"value": 5})
broken("speedtext.plist", speed="fast")
broken("lifetext.plist", particleLifespan="long")
broken("dataarray.plist", textureImageData=["a"])
broken("namedict.plist", textureFileName={"a": 1})
broken("huge.plist", maxParticles=2000000)
broken("negative.plist", maxParticles=-5)
broken("overflow.plist", maxParticles=1e30)
broken("pooltext.plist", maxParticles="many")
)PY");
        ParticlePropertyList::SetUp();
    }
};

TEST_F(BrokenParticlePropertyList, failsWithOneLogLineAndNoEmitter)
{
    // absent.plist is never written, so a missing file must fail the same way.
    for (const char* name :
         {"array.plist",    "text.plist",      "truncated.plist",   "empty.plist",     "absent.plist",
          "emitter3.plist", "notexture.plist", "missingfile.plist", "emptydata.plist", "badbase64.plist",
          "nobase64.plist", "notgzip.plist",   "notpng.plist",      "speeddict.plist", "speedtext.plist",
          "lifetext.plist", "dataarray.plist", "namedict.plist",    "huge.plist",      "negative.plist",
          "overflow.plist", "pooltext.plist"}) {
        ZTParticleSystemQuad* e = nullptr;
        std::string log;
        // Exactly one line for each file: a failure must neither stay silent nor log twice.
        EXPECT_EQ(loggedLines([&] { e = load(name); }, &log), 1) << name << ":\n" << log;
        EXPECT_EQ(e, nullptr) << name;
    }
}

TEST_F(BrokenParticlePropertyList, refusedValueIsNamedInTheLine)
{
    std::string log;
    loggedLines([&] { load("speedtext.plist"); }, &log);
    // The line names what was refused: the key in quotes for a value of the wrong type, and the
    // key with its value for an unknown emitter type.
    EXPECT_NE(log.find("\"speed\""), std::string::npos) << log;
    loggedLines([&] { load("emitter3.plist"); }, &log);
    EXPECT_NE(log.find("emitterType 3"), std::string::npos) << log;
}
