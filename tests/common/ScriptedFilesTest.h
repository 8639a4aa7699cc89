#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FixtureDir.h"

// A suite whose files one Python script makes once, in a folder its tests share: making them for every
// test would take most of the suite's time. Suite names the script as `static std::string script()`.
template <typename Suite> class ScriptedFilesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<FixtureDir>();
        ASSERT_TRUE(s_dir->python(Suite::script()));
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static std::string file(const std::string& name) { return s_dir->path(name); }
    static std::string read(const std::string& name) { return s_dir->read(name); }

    static inline std::unique_ptr<FixtureDir> s_dir;
};
