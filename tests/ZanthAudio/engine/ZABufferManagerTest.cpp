// File paths to sound ids: loaded once, ids reused after a release or a failed load, and the table
// growing past its first 64 buffers.

#include <gtest/gtest.h>

#include "FixtureDir.h"
#include "MessageLog.h"
#include "SilentAudioDevice.h"
#include "ToneFile.h"
#include "engine/ZABufferManager.h"
#include "engine/ZASoundEngine.h"

namespace {

// Each test gets a fresh fixture directory, a fresh engine and a buffer manager bound to that
// engine.
class ZABufferManagerTest : public ::testing::Test
{
protected:
    // Writes a 0.01-second tone under the given name in the fixture directory and returns its
    // path.
    std::string toneFile(const std::string& name)
    {
        Tone tone;
        tone.seconds = 0.01;
        const std::string file = m_dir.path(name);
        writeToneWav(file, tone);
        return file;
    }

    FixtureDir m_dir;
    // Declared before m_manager because members are initialised in declaration order, and the
    // manager takes the engine when it is constructed.
    std::shared_ptr<ZASoundEngine> m_engine = ZASoundEngine::create();
    ZABufferManager m_manager{m_engine};
};

TEST_F(ZABufferManagerTest, aFileIsLoadedOnceAndKeepsItsId)
{
    const std::string a = toneFile("a.wav");
    const std::string b = toneFile("b.wav");
    // With load set to false, an unknown file answers -1 and nothing is loaded. With true, the
    // file takes the next free id, starting at 0.
    EXPECT_EQ(m_manager.bufferForFile(a, false), -1);
    EXPECT_EQ(m_manager.bufferForFile(a, true), 0);
    EXPECT_EQ(m_manager.bufferForFile(b, true), 1);
    EXPECT_EQ(m_manager.bufferForFile(a, true), 0);
    EXPECT_EQ(m_manager.bufferForFile(a, false), 0);
    // Paths are keys as given: another spelling of the same file is another buffer.
    EXPECT_EQ(m_manager.bufferForFile(m_dir.path("./a.wav"), true), 2);
    EXPECT_TRUE(m_engine->validateBufferId(2));
}

TEST_F(ZABufferManagerTest, releasedAndFailedIdsAreReused)
{
    const std::string a = toneFile("a.wav");
    const std::string b = toneFile("b.wav");
    ASSERT_EQ(m_manager.bufferForFile(a, true), 0);
    {
        MessageLog log;
        // A failed load answers -1 and logs one message naming the file. It uses up no id, so b
        // still gets 1.
        EXPECT_EQ(m_manager.bufferForFile(m_dir.path("missing.wav"), true), -1);
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.contains("missing.wav")) << log.lines().join("\n").toStdString();
    }
    EXPECT_EQ(m_manager.bufferForFile(b, true), 1);
    // Releasing frees id 0 and unloads its buffer in the engine. A second release of the same path
    // has no visible effect.
    m_manager.releaseBufferForFile(a);
    EXPECT_FALSE(m_engine->validateBufferId(0));
    EXPECT_EQ(m_manager.bufferForFile(a, false), -1);
    m_manager.releaseBufferForFile(a);
    // The next new file, c, takes the freed id 0. Reloading a then gets the next free id, 2.
    EXPECT_EQ(m_manager.bufferForFile(toneFile("c.wav"), true), 0);
    EXPECT_EQ(m_manager.bufferForFile(a, true), 2);
}

TEST_F(ZABufferManagerTest, theSixtyFifthFileGrowsTheTableToEighty)
{
    // Sixty-four files fill ids 0 to 63, exactly the engine's starting table.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(m_manager.bufferForFile(toneFile("t" + std::to_string(i) + ".wav"), true), i);
    EXPECT_EQ(m_engine->bufferTotal(), 64);
    // Id 64 lies past the table, so the table grows by 16 to 80. Id 65 then fits without further
    // growth.
    EXPECT_EQ(m_manager.bufferForFile(toneFile("t64.wav"), true), 64);
    EXPECT_EQ(m_engine->bufferTotal(), 80);
    EXPECT_EQ(m_manager.bufferForFile(toneFile("t65.wav"), true), 65);
    EXPECT_EQ(m_engine->bufferTotal(), 80);
}

TEST_F(ZABufferManagerTest, withoutItsEngineNothingLoads)
{
    const std::string a = toneFile("a.wav");
    // This drops the fixture's handle to the engine. After that the manager loads nothing, and a
    // release must still return without failing.
    m_engine.reset();
    EXPECT_EQ(m_manager.bufferForFile(a, true), -1);
    m_manager.releaseBufferForFile(a);
}

} // namespace
