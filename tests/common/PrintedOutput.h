#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

// What a piece of code wrote to standard output and standard error while it ran.
struct Printed
{
    std::string out;
    std::string err;
};

template <typename F> Printed printedBy(F&& f)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    Printed printed;
    printed.err = testing::internal::GetCapturedStderr();
    printed.out = testing::internal::GetCapturedStdout();
    return printed;
}

// The number of lines of text that hold needle; an empty needle counts every line.
inline int linesHolding(const std::string& text, const std::string& needle = "")
{
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        n += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

// The number of line breaks in text: whole lines written.
inline int lineBreaks(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
