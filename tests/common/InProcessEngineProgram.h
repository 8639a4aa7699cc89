#pragma once

#include "InProcessEngine.h"

// A test program whose tests share one engine started inside it: its main() is this one.
namespace {
InProcessEngine* engine = nullptr;
} // namespace

int main(int argc, char** argv)
{
    return runTestsOnInProcessEngine(argc, argv, engine);
}
