#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <vector>

// The seeds a seeded test runs: `ciCount` of them from `ciFirst` by default; <NAME>_RUNS=<n> runs n of them
// and <NAME>_SEED=<s> starts at s, so that a failing seed replays alone. seedTrace says how, for
// SCOPED_TRACE.
inline std::vector<unsigned> seedRuns(const std::string& name, unsigned ciCount, unsigned ciFirst = 1)
{
    const QByteArray runs = qgetenv((name + "_RUNS").c_str());
    const unsigned count = runs.isEmpty() ? ciCount : runs.toUInt();
    const std::string seedName = name + "_SEED";
    const unsigned first = qEnvironmentVariableIsSet(seedName.c_str())
                               ? unsigned(qEnvironmentVariableIntValue(seedName.c_str()))
                               : ciFirst;
    std::vector<unsigned> seeds;
    for (unsigned seed = first; seed < first + count; ++seed)
        seeds.push_back(seed);
    return seeds;
}

inline std::string seedTrace(const std::string& name, unsigned seed)
{
    const std::string number = std::to_string(seed);
    return "seed " + number + " (" + name + "_SEED=" + number + " " + name + "_RUNS=1 replays it)";
}

// The one seed of a test that runs a single seeded draw: `ciSeed`, or <NAME>_SEED to look further.
inline unsigned seedOr(const std::string& name, unsigned ciSeed)
{
    const std::string seedName = name + "_SEED";
    return qEnvironmentVariableIsSet(seedName.c_str())
               ? unsigned(qEnvironmentVariableIntValue(seedName.c_str()))
               : ciSeed;
}
