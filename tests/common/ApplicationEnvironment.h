#pragma once

#include <gtest/gtest.h>

#include <memory>

// An application of the given kind for the whole run of a test program that registers one (through
// GuiApplication.h or CoreApplication.h): the program can then go without a main() of its own.
template <typename Application> class ApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_application = std::make_unique<Application>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[10] = "zanthtest";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<Application> m_application;
};
