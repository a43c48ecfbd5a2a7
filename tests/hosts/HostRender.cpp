/*
 * Gives the JUCE-free hosts the steps their render commands share. prepareRender parses argv under
 * renderOptionRules, reads the input file through readInput and checks that the output's folder
 * can be written, returning the first failure as one line. Between those steps and writeOutput,
 * deinterleave and interleave move frames between the interleaved stereo vectors and planar
 * channel buffers. runBlocks runs the block loop either on this thread under a ProcessingTimer or
 * on a thread of its own followed by its allocation counts. writeOutput writes through a temporary
 * name carrying the process id.
 */
#include "HostRender.h"

#include "AllocationCounter.h"
#include "SampleFiles.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace hostrender
{
hostoptions::RenderOptionRules renderOptionRules()
{
    hostoptions::RenderOptionRules rules;
    rules.numbers = hostoptions::NumberReading::exact;
    rules.switches = hostoptions::RenderOptionRules::Switches::integer;
    rules.wording = hostoptions::RenderOptionRules::Wording::terse;
    rules.tempoValidOption = true;
    rules.emptyPathIsMissing = true;
    // A sample rate of exactly 1000 passes because lowIncluded is true, while a bpm must be above
    // 0; singleUse and wholeFrameStart stay false, so options may repeat and --start takes any
    // real.
    rules.sampleRate = { 1000.0, true, 1.0e6 };
    rules.bpm = { 0.0, false, 10000.0 };
    return rules;
}

std::string readInput (const std::string& path, std::vector<float>& samples)
{
    using Problem = samplefiles::Result::Problem;
    const auto result = samplefiles::readStereo (path, samples);

    switch (result.problem)
    {
        case Problem::none: return {};
        case Problem::cannotOpen: return "cannot open " + path + ": " + std::strerror (result.systemError);
        // A stereo float32 frame takes 8 bytes, so a 20-byte file lands here with its byte count
        // in the message.
        case Problem::notWholeFrames: return path + " is not whole stereo float32 frames (" + std::to_string (result.bytes) + " bytes)";
        // Any other problem gets this generic wording.
        default: return "cannot read " + path;
    }
}

std::string writeOutput (const std::string& path, const std::vector<float>& samples)
{
    samplefiles::Replacement how;
    // For out.f32 in process 1234 the temporary is out.f32.tmp.1234, beside the output.
    how.temporary = path + ".tmp." + std::to_string (static_cast<long> (getpid()));
    const auto result = samplefiles::writeStereo (path, samples, how);

    // A failure to create is reported against the temporary's name, since that is the file being
    // created.
    if (result.problem == samplefiles::Result::Problem::cannotCreate)
        return "cannot create " + how.temporary + ": " + std::strerror (result.systemError);

    if (! result.ok())
        return "cannot write " + path + ": " + std::strerror (result.systemError);

    return {};
}

std::string directoryOf (const std::string& path)
{
    // "a/b/c.f32" gives "a/b", "c.f32" gives "." and "/c.f32" gives "/", where substr (0, 0) would
    // give an empty name.
    const auto slash = path.find_last_of ('/');

    if (slash == std::string::npos)
        return ".";

    return slash == 0 ? "/" : path.substr (0, slash);
}

std::string prepareRender (int argc, char** argv, int first, hostoptions::RenderOptions& options, std::vector<float>& input)
{
    // The whole argv, program name included, becomes the argument list, so `first` indexes argv
    // itself.
    if (auto error = hostoptions::parseRenderOptions (std::vector<std::string> (argv, argv + argc), (std::size_t) first, renderOptionRules(), options);
        ! error.empty())
        return error;

    if (auto error = readInput (options.input, input); ! error.empty())
        return error;

    // Checking the folder here, before the plug-in is loaded, makes an unwritable output fail with
    // the bad-arguments reason rather than after rendering; errno is the one access set.
    if (access (directoryOf (options.output).c_str(), W_OK) != 0)
        return "cannot write into " + directoryOf (options.output) + ": " + std::strerror (errno);

    return {};
}

void deinterleave (const std::vector<float>& interleaved, long long first, int count, float* left, float* right)
{
    // Frame `first` begins at float 2 * first; nothing here checks bounds, so the caller must keep
    // first + count within the vector's frames.
    const float* source = interleaved.data() + 2 * first;

    for (int i = 0; i < count; ++i)
    {
        left[i] = source[2 * i];
        right[i] = source[2 * i + 1];
    }
}

void interleave (const float* left, const float* right, int count, std::vector<float>& interleaved, long long first)
{
    // Same layout and precondition as deinterleave: the vector must already hold first + count
    // frames.
    float* target = interleaved.data() + 2 * first;

    for (int i = 0; i < count; ++i)
    {
        target[2 * i] = left[i];
        target[2 * i + 1] = right[i];
    }
}

namespace
{
double threadCpuSeconds()
{
    timespec now {};
    // The per-thread CPU clock leaves out time that other threads and processes use.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}
} // namespace

ProcessingTimer::ProcessingTimer()
    : start (std::chrono::steady_clock::now()),
      cpuStart (threadCpuSeconds())
{
}

void ProcessingTimer::print() const
{
    const double cpuSeconds = threadCpuSeconds() - cpuStart;
    const auto taken = std::chrono::steady_clock::now() - start;

    // Only the exact value "1" prints; anything else, or no variable, prints nothing.
    if (const char* timing = std::getenv ("CORVANE_HOST_TIMING"); timing != nullptr && std::strcmp (timing, "1") == 0)
        std::printf ("processSeconds=%.6f\nprocessCpuSeconds=%.6f\n", std::chrono::duration<double> (taken).count(), cpuSeconds);
}

void runBlocks (bool countAllocations, const std::function<void()>& blocks)
{
    if (! countAllocations)
    {
        // Constructed right before the blocks, so its times cover them alone.
        const ProcessingTimer timer;
        blocks();
        timer.print();
        return;
    }

    // Joined before the counts are printed, so they hold all the thread counted.
    std::thread audioThread (blocks);
    audioThread.join();
    std::printf ("audioThreadAllocations=%lld\naudioThreadFrees=%lld\n", allocationcounter::allocations(), allocationcounter::frees());
    // Flushed so the counts reach stdout straight away.
    std::fflush (stdout);
}
} // namespace hostrender
