#pragma once

#include <string>

#include "cocoa/ZTMutableDictionary.h"
#include "particle_nodes/ZTParticleSetting.h"

namespace zanth2d {

// The settings of one particle property list as numbers and text, as the emitter's reader takes them.
// Values arrive as text whatever their element was; a missing key or empty text reads as 0. The first
// value that is no number (or a container where a value belongs) is remembered, so a load can fail with
// one line naming it. The dictionary is not retained.
class ZTParticlePListValues
{
public:
    using Dictionary = ZTMutableDictionary<std::string, ZTObject*>;

    explicit ZTParticlePListValues(Dictionary* dictionary) : m_pDictionary(dictionary) {}

    // Beyond the float range: infinite.
    float real(const char* key);
    // The number truncated toward zero; a number outside the int range is an unusable value.
    int integer(const char* key);
    // Empty when missing.
    std::string text(const char* key);
    // The value of a setting under its key (and the suffixes of its type).
    ZTParticleValue setting(const ZTParticleSetting& setting);

    bool ok() const { return m_sProblem.empty(); }
    // The first unusable value, as "\"key\" what is wrong"; empty when there was none.
    const std::string& problem() const { return m_sProblem; }

private:
    std::string scalar(const char* key, const char* wrongType);
    bool number(const char* key, double* value);
    void fail(const char* key, const char* what);

    Dictionary* m_pDictionary;
    std::string m_sProblem;
};

} // namespace zanth2d
