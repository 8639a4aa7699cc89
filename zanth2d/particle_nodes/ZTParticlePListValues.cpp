/*
 * Reads particle settings from a dictionary whose values are ZTString objects, turning them into
 * floats, ints and text. scalar fetches a string and flags any other object; number trims
 * whitespace and parses the rest with strtod; real and integer narrow the double; setting picks a
 * reader by the setting's type and reads one key or several keys with suffixes. Every error goes
 * through fail, which keeps only the first message, so reading goes on with 0 values and the
 * caller checks ok once at the end.
 */
#include "particle_nodes/ZTParticlePListValues.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "cocoa/ZTString.h"

namespace zanth2d {

float ZTParticlePListValues::real(const char* key)
{
    double value = 0.0;
    // The result of number is ignored: after a parse error, value keeps its 0, and the error is
    // only recorded.
    number(key, &value);
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) {
        // For example, "1e39" is beyond FLT_MAX and so becomes positive infinity rather than an
        // undefined conversion.
        return value > 0.0 ? HUGE_VALF : -HUGE_VALF;
    }
    return static_cast<float>(value);
}

int ZTParticlePListValues::integer(const char* key)
{
    double value = 0.0;
    if (!number(key, &value)) {
        return 0;
    }
    // Written as a negated test so that NaN fails too. The bounds sit one past the int range, so
    // 2147483647.9 truncates to INT_MAX while 2147483648 fails.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) {
        fail(key, "is not a whole number in range");
        return 0;
    }
    return static_cast<int>(value);
}

std::string ZTParticlePListValues::text(const char* key)
{
    return scalar(key, "is not a text");
}

ZTParticleValue ZTParticlePListValues::setting(const ZTParticleSetting& setting)
{
    const std::string key = setting.plistKey;
    ZTParticleValue value;
    switch (setting.type) {
    case ZTParticleSetting::kReal:
        value.real = real(key.c_str());
        break;
    case ZTParticleSetting::kPoint: {
        const auto& suffix = ZTParticleSetting::kPointSuffixes;
        // Each component is its own key, made from the setting's key plus that type's suffix, and
        // a missing one reads as 0.
        value.point = ZTPoint(real((key + suffix[0]).c_str()), real((key + suffix[1]).c_str()));
        break;
    }
    case ZTParticleSetting::kColor: {
        const auto& suffix = ZTParticleSetting::kColorSuffixes;
        value.color = {real((key + suffix[0]).c_str()), real((key + suffix[1]).c_str()),
                       real((key + suffix[2]).c_str()), real((key + suffix[3]).c_str())};
        break;
    }
    case ZTParticleSetting::kInteger:
        value.integer = integer(key.c_str());
        break;
    }
    return value;
}

std::string ZTParticlePListValues::scalar(const char* key, const char* wrongType)
{
    ZTObject* object = m_pDictionary->objectForKey(key);
    // A missing key gives empty text, which number takes as 0 without an error.
    if (!object) {
        return std::string();
    }
    // A container or any object other than a string is an error here.
    auto* value = dynamic_cast<ZTString*>(object);
    if (!value) {
        fail(key, wrongType);
        return std::string();
    }
    return value->getString();
}

bool ZTParticlePListValues::number(const char* key, double* value)
{
    const std::string source = scalar(key, "is not a number");
    const char* begin = source.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') {
        ++begin;
    }
    // Empty or all-whitespace text succeeds and leaves *value as the caller set it, 0 in every
    // caller here.
    if (*begin == '\0') {
        return true;
    }
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    // Trailing whitespace is allowed, but any other leftover such as "3px" fails; the end != begin
    // check catches text strtod could not parse at all.
    while (end != begin && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) {
        ++end;
    }
    if (end == begin || *end != '\0') {
        fail(key, "is not a number");
        return false;
    }
    *value = parsed;
    return true;
}

void ZTParticlePListValues::fail(const char* key, const char* what)
{
    // Only the first problem is kept, so the message names the earliest bad key.
    if (m_sProblem.empty()) {
        m_sProblem = std::string("\"") + key + "\" " + what;
    }
}

} // namespace zanth2d
