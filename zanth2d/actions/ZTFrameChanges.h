#pragma once

#include <cstdint>

namespace zanth2d {

// Counts changes to what a frame animation relies on (a sprite's texture or rect, a frame's rect or
// texture, an animation's frames, an action's target, duration or inner action). The action manager
// skips the steps of an animation between two of its frame changes only while the count stands still:
// any such change lets every animation take its next step in full.
class ZTFrameChanges
{
public:
    static void note() { ++s_count; }
    static std::uint64_t count() { return s_count; }
    // After an animation's own step: what it changed is its own, and taken into account.
    static void rewind(std::uint64_t count) { s_count = count; }

private:
    static inline std::uint64_t s_count = 0;
};

} // namespace zanth2d
