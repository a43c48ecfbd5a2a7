#pragma once

// What the render commands of the JUCE-free test hosts share: the sample
// files as the hosts word their failures, planar blocks taken from and put
// back into the interleaved stereo of those files, and the audio thread that
// --count-allocations runs the blocks on. Plain C++ with no JUCE.

#include "HostOptions.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hostrender
{
/** How the JUCE-free hosts read the render options: numbers exactly as
    written and within what a host could mean, "bad OPTION VALUE" for
    anything else; --tempo-valid for hosts that leave the tempo out. */
hostoptions::RenderOptionRules renderOptionRules();

/** Reads an input file; an empty string on success, otherwise the reason. */
std::string readInput (const std::string& path, std::vector<float>& samples);

/** Writes the output through PATH.tmp.PID beside it, synced before it is
    renamed into place, so `path` is either the complete result or untouched.
    An empty string on success, otherwise the reason. */
std::string writeOutput (const std::string& path, const std::vector<float>& samples);

/** The folder a file would be written into. */
std::string directoryOf (const std::string& path);

/** What a render command does before it loads the plug-in: reads the
    options from argv[first] on, reads the input file and checks that the
    output's folder can be written. An empty string on success, otherwise
    the reason, for an exit with bad arguments. */
std::string prepareRender (int argc, char** argv, int first, hostoptions::RenderOptions& options, std::vector<float>& input);

/** Frames [first, first + count) of interleaved stereo, split into two channels. */
void deinterleave (const std::vector<float>& interleaved, long long first, int count, float* left, float* right);

/** Two channels written back into interleaved stereo from frame `first` on. */
void interleave (const float* left, const float* right, int count, std::vector<float>& interleaved, long long first);

/** Times the blocks, from its construction to print(), for
    benchmarks/host-formats.sh. With CORVANE_HOST_TIMING=1 in the environment
    print() prints processSeconds=S, how long they took, and
    processCpuSeconds=S, the processor time this thread spent on them, which
    the other work of a busy machine does not lengthen. */
class ProcessingTimer
{
public:
    ProcessingTimer();
    void print() const;

private:
    std::chrono::steady_clock::time_point start;
    double cpuStart;
};

/** Runs the blocks: on this thread, or with `countAllocations` on a thread of
    its own, as a host's audio thread, then prints audioThreadAllocations=N and
    audioThreadFrees=N for what that thread counted (the body switches the
    counting on and off around what it counts). Timed by a ProcessingTimer
    when it runs on this thread. Every host's render loop runs in here, where
    benchmarks/host-formats.sh counts its instructions. */
void runBlocks (bool countAllocations, const std::function<void()>& blocks);
} // namespace hostrender
