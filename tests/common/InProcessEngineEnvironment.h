#pragma once

#include "InProcessEngine.h"

#include <memory>
#include <optional>

// The engine a program's tests run on, while they run: a program that includes this needs no main() of its
// own. Its window takes turns with the other window tests.
inline InProcessEngine* engine = nullptr;

class InProcessEngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_windowLock.emplace();
        m_engine = std::make_unique<InProcessEngine>(m_argc, m_argv);
        // A fatal failure here runs no test and fails the program.
        ASSERT_TRUE(m_engine->started()) << "the in-process engine did not start";
        engine = m_engine.get();
    }
    void TearDown() override
    {
        engine = nullptr;
        m_engine.reset();
        m_windowLock.reset();
    }

private:
    int m_argc = 1;
    char m_name[10] = "zanthtest";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<VisibleWindowLock> m_windowLock;
    std::unique_ptr<InProcessEngine> m_engine;
};

inline ::testing::Environment* const g_inProcessEngine =
    ::testing::AddGlobalTestEnvironment(new InProcessEngineEnvironment);
