#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

// A GUI application for the whole run of a test program that includes this, for what needs one (Qt Quick
// items, fonts, images): the program can then go without a main() of its own.
class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_application = std::make_unique<QGuiApplication>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[10] = "zanthtest";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_application;
};

inline ::testing::Environment* const g_guiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);
