#pragma once

// What every command of corvane-vst2-host shares: the plug-in loaded through
// its VST2 entry point, the host callback it talks back through, and the
// key=value output.

#if defined(__GNUC__) || defined(__clang__)
    // fst marks the opcodes whose numbers it does not know as deprecated. The
    // plug-in under test is built against the same header, so using those names
    // is exactly what keeps host and plug-in in agreement.
    #pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include <pluginterfaces/fst/aeffectx.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace vst2host
{
constexpr int exitOk = 0;
constexpr int exitLoadFailure = 1;
constexpr int exitBadArguments = 2;

extern const char* const hostProductString;

//==============================================================================
// State shared with the host callback. The callback may run on the plug-in's
// own message thread, so everything it reads is either atomic or only written
// by the main thread while the plug-in cannot be asking for it (the time info
// is refreshed between processReplacing calls, and JUCE only asks for it from
// inside processReplacing).
struct HostState
{
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<bool> timeInfoAvailable { false };
    std::atomic<bool> trace { false };
    VstTimeInfo timeInfo {};

    // Counted for the editor mode's "gestures" command.
    std::atomic<int> automateCalls { 0 }, beginEditCalls { 0 }, endEditCalls { 0 };

    // The editor mode's window. A size the plug-in asks for is applied at
    // once when the request comes on the thread that owns the window (JUCE
    // asks from inside effEditIdle), otherwise by that thread's next turn.
    std::atomic<bool> editorWindowOpen { false };
    std::atomic<int> askedWidth { 0 }, askedHeight { 0 };
    std::atomic<bool> resizePending { false };
    std::thread::id windowThread;
    void (*resizeWindow) (int width, int height) = nullptr;
};

extern HostState hostState;

//==============================================================================
/** One line on stderr, after the program's name. */
void failure (const std::string& message);

/** Keeps the key=value protocol one line per entry whatever the plug-in returns. */
std::string sanitise (const char* text);

struct LoadedPlugin
{
    void* handle = nullptr;
    AEffect* effect = nullptr;
    bool exportsMain = false;

    LoadedPlugin() = default;
    LoadedPlugin (const LoadedPlugin&) = delete;
    LoadedPlugin& operator= (const LoadedPlugin&) = delete;

    ~LoadedPlugin();

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    void open()
    {
        dispatch (effOpen);
    }

    // effClose also destroys the instance (whether or not effOpen was sent),
    // so the AEffect record must not be touched afterwards.
    void close()
    {
        if (effect != nullptr)
        {
            dispatch (effClose);
            effect = nullptr;
        }
    }
};

/** Loads the plug-in and calls its entry point. Returns an empty string on
    success, otherwise a one-line reason. */
std::string loadPlugin (const char* path, LoadedPlugin& plugin);

/** Opens the plug-in and tells it the sample rate and block size, which the
    host's answers to the plug-in report too. */
void openAt (LoadedPlugin& plugin, double sampleRate, int blockSize);

//==============================================================================
struct StringQuery
{
    char text[512];
    VstIntPtr result;
};

/** A dispatcher call that fills a string, with room to spare and always terminated. */
StringQuery queryString (LoadedPlugin& plugin, int opcode, int index = 0);

void printString (const char* key, const char* value);
void printInt (const char* key, long long value);

//==============================================================================
// The commands, one file each.

int describe (const char* path);
int parameters (int argc, char** argv);
int render (int argc, char** argv);
int editor (int argc, char** argv);
} // namespace vst2host
