// The editor command: the plug-in's editor in a real X11 window, driven from
// stdin.

#include "Vst2Plugin.h"

#include "EditorAutomation.h"
#include "HostOptions.h"
#include "ScreenCapture.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status...) come after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vst2host
{
namespace
{
using hostoptions::NumberReading;
using hostoptions::readInteger;
using hostoptions::readReal;

// Default for idleIntervalMs; --idle-interval replaces it with 1 to 1000 ms, and pollInputs never
// sleeps longer than the interval.
constexpr int defaultIdleIntervalMs = 10;
int idleIntervalMs = defaultIdleIntervalMs; ///< between effEditIdle calls (--idle-interval)
constexpr int settleMs = 300; ///< idling between the window showing and "ready"
constexpr int appearTimeoutMs = 10000; ///< longest wait for the plug-in's window to become viewable

// JUCE asks the server for window-manager atoms and properties that a bare X
// server lacks; Xlib's default handler would end the process at the first
// such error. JUCE installs a forgiving handler only in standalone apps, so a
// host has to. The handler is process-wide: it covers the plug-in's own
// display connection too.
int ignoreXError (Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on after the error instead of exiting.
    return 0;
}

// The host's top-level window, kept in one global so resizeEditorWindow can serve as the plain
// function pointer stored in hostState.resizeWindow; width and height follow ConfigureNotify,
// mapped follows MapNotify and UnmapNotify, and closeRequested is set by a WM_DELETE_WINDOW client
// message.
struct EditorWindow
{
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    int width = 0, height = 0;
    bool mapped = false;
    bool closeRequested = false;
};

EditorWindow editorWindow;

void resizeEditorWindow (int width, int height)
{
    // Ignores requests before the window exists and after finish has cleared it.
    if (editorWindow.display == nullptr || editorWindow.window == 0)
        return;

    XResizeWindow (editorWindow.display, editorWindow.window, static_cast<unsigned> (width), static_cast<unsigned> (height));
    // Flushed at once, since the main loop may next block in poll.
    XFlush (editorWindow.display);
}

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The plug-in's window inside ours: the first viewable child, or any child.
Window pluginWindow()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    // A failed query counts as no plug-in window.
    if (XQueryTree (editorWindow.display, editorWindow.window, &root, &parent, &children, &count) == 0)
        return 0;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (editorWindow.display, children[i], &attributes) == 0)
            continue;

        // The first viewable child wins at once; until one is seen, the first child whose
        // attributes could be read is kept as the fallback.
        if (attributes.map_state == IsViewable)
        {
            found = children[i];
            break;
        }

        if (found == 0)
            found = children[i];
    }

    // XQueryTree allocates the list, so it is freed on every path past a successful query.
    if (children != nullptr)
        XFree (children);

    return found;
}

bool isViewable (Window window)
{
    XWindowAttributes attributes {};
    // A zero window is never viewable, and one that can no longer be queried counts as not
    // viewable.
    return window != 0 && XGetWindowAttributes (editorWindow.display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

// Position on the screen and size; false when the window is gone.
bool geometryOf (Window window, Geometry& geometry)
{
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (editorWindow.display, window, &attributes) == 0)
        return false;

    Window child = 0;

    // Translating the window's origin into root coordinates gives its screen position even though
    // it is nested in ours.
    if (! XTranslateCoordinates (editorWindow.display, window, DefaultRootWindow (editorWindow.display),
                                 0, 0, &geometry.x, &geometry.y, &child))
        return false;

    geometry.width = attributes.width;
    geometry.height = attributes.height;
    return true;
}

// X Y W H of the plug-in's window; without one, where ours is and a size of 0 x 0.
std::string pluginGeometryText()
{
    Geometry geometry;

    if (! geometryOf (pluginWindow(), geometry))
    {
        // If even our window cannot be measured, the zero-initialised Geometry prints as "0 0 0
        // 0".
        geometryOf (editorWindow.window, geometry);
        geometry.width = geometry.height = 0;
    }

    char text[96];
    std::snprintf (text, sizeof (text), "%d %d %d %d", geometry.x, geometry.y, geometry.width, geometry.height);
    return text;
}

//==============================================================================
// Writes what the screen shows where the host's window is (the plug-in's
// window in it, and whatever the plug-in put over it, such as a pop-up) as a
// binary PPM; returns an empty string and the size on success. Where the
// window is partly off the screen, the part on it; where the screen cannot be
// read, the window itself, which includes its children of the same depth
// (JUCE's opaque editor window is one).
std::string writeScreenshot (const std::string& path, int& width, int& height)
{
    screencapture::Way way;
    way.windowWhenOffScreen = true;
    way.roundChannels = true;
    screencapture::Picture picture;

    switch (screencapture::capture (editorWindow.display, editorWindow.window, way, picture))
    {
        case screencapture::Outcome::taken: break;
        case screencapture::Outcome::windowGone: return "the window is gone";
        case screencapture::Outcome::unreadable: return "cannot read the window's pixels";
    }

    // The size is passed out before the file is written, so it is set even when writing then
    // fails.
    width = picture.width;
    height = picture.height;

    FILE* file = std::fopen (path.c_str(), "wb");

    if (file == nullptr)
        return "cannot create " + path + ": " + std::strerror (errno);

    const auto bytes = screencapture::ppm (picture);
    bool ok = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, and its failure fails the shot too, since buffered
    // bytes are only flushed there.
    ok = (std::fclose (file) == 0) && ok;

    return ok ? std::string() : "cannot write " + path;
}

//==============================================================================
class EditorSession
{
public:
    // Borrows the loaded plug-in and the answer stream; finish closes the plug-in, but the stream
    // stays open for editor to close.
    EditorSession (LoadedPlugin& p, FILE* answers) : plugin (p), out (answers) {}

    // Runs until quit, the end of stdin or the window being closed.
    int run()
    {
        // started anchors the 10-second appearance timeout; shownAt anchors the settle period.
        const auto started = Clock::now();
        auto nextIdle = started;
        TimePoint shownAt {};
        bool shown = false;

        for (;;)
        {
            // A size the plug-in asked for is applied here, on this thread; exchange clears the
            // flag so each request is applied once, with the latest asked size.
            if (hostState.resizePending.exchange (false))
                resizeEditorWindow (hostState.askedWidth.load(), hostState.askedHeight.load());

            handleXEvents();

            auto now = Clock::now();

            if (now >= nextIdle)
            {
                plugin.dispatch (effEditIdle);
                now = Clock::now();
                // Schedules from the previous due time but never in the past: with a 10 ms
                // interval, an idle due at 100 ms that returns at 125 ms sets the next to 125, not
                // 110, so a slow idle causes no burst of catch-up calls.
                nextIdle = std::max (nextIdle + std::chrono::milliseconds (idleIntervalMs), now);
            }

            if (! ready)
            {
                // Shown once our window is mapped and the plug-in's child is viewable, or, if that
                // never happens, once 10 s have passed since the start; ready is announced 300 ms
                // later.
                if (! shown && editorWindow.mapped
                    && (isViewable (pluginWindow()) || now - started > std::chrono::milliseconds (appearTimeoutMs)))
                {
                    shown = true;
                    shownAt = now;
                }

                if (shown && now - shownAt >= std::chrono::milliseconds (settleMs))
                {
                    ready = true;
                    answer ("ready " + pluginGeometryText());
                }
            }

            // Changes of a running automate sweep are made here in the loop, on the same thread as
            // effEditIdle.
            sweep.makeChangesDue (now, [this] (int index, float value) { plugin.effect->setParameter (plugin.effect, index, value); });

            // Commands are read only once ready and not while an idle or automate command is
            // running; when its time is up, that command is answered here first.
            if (ready && (now >= idleUntil || ! waitingForIdle))
            {
                if (waitingForIdle)
                {
                    waitingForIdle = false;
                    answer (sweep.isActive() ? sweep.finish() : "ok");
                }

                // Runs each complete line already buffered, stopping at a command that starts a
                // wait or at quit, so later lines stay queued until it ends.
                while (! waitingForIdle && ! quitting)
                {
                    const auto newline = input.find ('\n');

                    if (newline == std::string::npos)
                        break;

                    const auto line = input.substr (0, newline);
                    input.erase (0, newline + 1);
                    handleCommand (line);
                }
            }

            // At end of input the session stops only after the last complete line has been handled
            // and any wait has finished; a final line without a newline is never run.
            if (quitting || editorWindow.closeRequested || (endOfInput && ! waitingForIdle && input.find ('\n') == std::string::npos))
                break;

            pollInputs (nextIdle);
        }

        // finish runs on every way out; only quit also answers "bye".
        finish();

        if (quitting)
            answer ("bye");

        return exitOk;
    }

private:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    void answer (const std::string& line)
    {
        // Each answer is flushed at once so the reader sees it before the host next blocks.
        std::fprintf (out, "%s\n", line.c_str());
        std::fflush (out);
    }

    void handleXEvents()
    {
        while (XPending (editorWindow.display) > 0)
        {
            XEvent event {};
            XNextEvent (editorWindow.display, &event);

            // Events for other windows, the plug-in's children among them, are only drained.
            if (event.xany.window != editorWindow.window)
                continue;

            switch (event.type)
            {
                case MapNotify:
                    editorWindow.mapped = true;
                    break;

                case UnmapNotify:
                    editorWindow.mapped = false;
                    break;

                case ConfigureNotify:
                    editorWindow.width = event.xconfigure.width;
                    editorWindow.height = event.xconfigure.height;
                    break;

                case ClientMessage:
                    // The window manager's close arrives as this client message; the loop then
                    // ends as on quit, but without "bye".
                    if (static_cast<Atom> (event.xclient.data.l[0]) == editorWindow.deleteWindow)
                        editorWindow.closeRequested = true;
                    break;

                default:
                    break;
            }
        }
    }

    // Waits for stdin, the X connection or the next idle, whichever comes first.
    void pollInputs (TimePoint nextIdle)
    {
        pollfd fds[2] = {};
        int count = 0;
        // fds[0] is always the X connection; stdin is added as fds[1] only until its end has been
        // read.
        fds[count++] = { ConnectionNumber (editorWindow.display), POLLIN, 0 };

        if (! endOfInput)
            fds[count++] = { STDIN_FILENO, POLLIN, 0 };

        // The timeout is the nearest of the next idle, the end of a running wait and the next
        // sweep change, clamped to 0 to idleIntervalMs; a time already past gives 0, so poll
        // returns at once.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (nextIdle - Clock::now()).count();

        if (waitingForIdle)
            wait = std::min<long long> (wait, std::chrono::duration_cast<std::chrono::milliseconds> (idleUntil - Clock::now()).count());

        if (sweep.isActive())
            wait = std::min<long long> (wait, std::chrono::duration_cast<std::chrono::milliseconds> (sweep.nextEvent() - Clock::now()).count());

        const int timeout = static_cast<int> (std::clamp<long long> (wait, 0, (long long) idleIntervalMs));

        // Nothing is read on a timeout, a poll error, or when stdin is no longer polled; X events
        // are picked up by handleXEvents on the next pass.
        if (poll (fds, static_cast<nfds_t> (count), timeout) <= 0 || count < 2)
            return;

        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            char buffer[4096];
            const auto got = read (STDIN_FILENO, buffer, sizeof (buffer));

            // Bytes are appended raw and split into lines in run; a read of 0 bytes or a hard
            // error ends input, while EINTR and EAGAIN just try again on the next pass.
            if (got > 0)
                input.append (buffer, static_cast<std::size_t> (got));
            else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                endOfInput = true;
        }
    }

    void handleCommand (std::string line)
    {
        // Trailing carriage returns, spaces and tabs go first, so CRLF input works.
        while (! line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();

        std::vector<std::string> words;

        // Splits on runs of spaces and tabs: "set  2\t0.5" gives set, 2 and 0.5.
        for (std::size_t start = 0; start < line.size();)
        {
            const auto begin = line.find_first_not_of (" \t", start);

            if (begin == std::string::npos)
                break;

            const auto end = line.find_first_of (" \t", begin);
            words.push_back (line.substr (begin, end == std::string::npos ? std::string::npos : end - begin));
            start = end == std::string::npos ? line.size() : end;
        }

        if (words.empty())
            return answer ("error empty command");

        AEffect* effect = plugin.effect;
        const auto& command = words[0];

        // Each command needs its exact word count; any other count falls through to the
        // unknown-command error.
        if (command == "params" && words.size() == 1)
        {
            static const char* const names[] = { "revOn", "fade", "mix", "loop" };
            std::string text;

            for (int i = 0; i < effect->numParams; ++i)
            {
                const float value = effect->getParameter != nullptr ? effect->getParameter (effect, i) : 0.0f;
                // The first four parameters get fixed names, the rest pN by index.
                const std::string name = i < 4 ? std::string (names[i]) : "p" + std::to_string (i);
                char number[48];
                std::snprintf (number, sizeof (number), "%.9g", static_cast<double> (value));
                text += (i == 0 ? "" : " ") + name + "=" + number;
            }

            return answer (text);
        }

        if (command == "rect" && words.size() == 1)
        {
            Geometry host;
            geometryOf (editorWindow.window, host);
            char text[160];
            std::snprintf (text, sizeof (text), " %d %d %d %d", host.width, host.height,
                           hostState.askedWidth.load(), hostState.askedHeight.load());
            return answer (pluginGeometryText() + text);
        }

        if (command == "set" && words.size() == 3)
        {
            long long index = 0;
            double value = 0.0;

            // The index must lie in 0 to numParams - 1, so a plug-in with no parameters rejects
            // every index, and the value in 0 to 1 inclusive.
            if (! readInteger (words[1], NumberReading::exact, index) || index < 0 || index > effect->numParams - 1
                || ! readReal (words[2], NumberReading::exact, value) || value < 0.0 || value > 1.0)
                return answer ("error set takes a parameter index and a value from 0 to 1");

            if (effect->setParameter == nullptr)
                return answer ("error the plug-in has no setParameter");

            effect->setParameter (effect, static_cast<int> (index), static_cast<float> (value));
            return answer ("ok");
        }

        if (command == "gestures" && words.size() == 1)
        {
            char text[128];
            std::snprintf (text, sizeof (text), "begin=%d end=%d automate=%d", hostState.beginEditCalls.load(),
                           hostState.endEditCalls.load(), hostState.automateCalls.load());
            return answer (text);
        }

        if (command == "shot" && words.size() == 2)
        {
            int width = 0, height = 0;

            if (auto error = writeScreenshot (words[1], width, height); ! error.empty())
                return answer ("error " + error);

            return answer ("shot " + std::to_string (width) + " " + std::to_string (height));
        }

        if (command == "save-state" && words.size() == 2)
        {
            void* chunk = nullptr;
            // The chunk memory belongs to the plug-in; only size bytes are copied out. An empty or
            // missing chunk is an error, though the file has already been created.
            const auto size = plugin.dispatch (effGetChunk, 0, 0, &chunk);
            FILE* file = std::fopen (words[1].c_str(), "wb");
            bool ok = file != nullptr && chunk != nullptr && size > 0
                && std::fwrite (chunk, 1, static_cast<size_t> (size), file) == static_cast<size_t> (size);

            if (file != nullptr)
                ok = (std::fclose (file) == 0) && ok;

            return answer (ok ? std::string ("ok") : "error cannot save the plug-in's chunk to " + words[1]);
        }

        if (command == "idle" && words.size() == 2)
        {
            long long milliseconds = 0;

            // Up to 600000 ms, ten minutes. Nothing is answered now: run answers "ok" once
            // idleUntil has passed and holds back other commands until then.
            if (! readInteger (words[1], NumberReading::exact, milliseconds) || milliseconds < 0 || milliseconds > 600000)
                return answer ("error idle takes a number of milliseconds");

            waitingForIdle = true;
            idleUntil = Clock::now() + std::chrono::milliseconds (milliseconds);
            return;
        }

        if (command == "automate" && words.size() == 4)
        {
            long long index = 0, perSecond = 0, milliseconds = 0;

            if (! readInteger (words[1], NumberReading::exact, index) || index < 0 || index > effect->numParams - 1
                || ! readInteger (words[2], NumberReading::exact, perSecond) || perSecond < 0 || perSecond > 1000
                || ! readInteger (words[3], NumberReading::exact, milliseconds) || milliseconds < 0 || milliseconds > 600000)
                return answer ("error automate takes a parameter index, changes a second (0 to 1000) and a number of milliseconds");

            if (effect->setParameter == nullptr)
                return answer ("error the plug-in has no setParameter");

            // The sweep's own answer replaces "ok" when the wait ends.
            sweep.start (static_cast<int> (index), static_cast<int> (perSecond), std::chrono::milliseconds (milliseconds));
            waitingForIdle = true;
            idleUntil = Clock::now() + std::chrono::milliseconds (milliseconds);
            return;
        }

        if (command == "quit" && words.size() == 1)
        {
            // The loop ends after this line; later buffered lines are not run.
            quitting = true;
            return;
        }

        answer ("error unknown command: " + sanitise (line.c_str()));
    }

    void finish()
    {
        // The plug-in's window lives inside ours: take it down first, and let
        // JUCE handle what its destruction leaves pending.
        plugin.dispatch (effEditClose);
        // Cleared as soon as the editor is closed, before processing is switched off and the
        // plug-in closed.
        hostState.editorWindowOpen = false;
        plugin.dispatch (effMainsChanged, 0, 0);
        plugin.close();

        // The resize hook is detached and the window destroyed only after the plug-in has closed;
        // XSync waits until the server has processed the destruction.
        hostState.resizeWindow = nullptr;
        XDestroyWindow (editorWindow.display, editorWindow.window);
        XSync (editorWindow.display, False);
        editorWindow.window = 0;
    }

    LoadedPlugin& plugin;
    FILE* out;
    // input holds stdin bytes not yet split into lines; the four flags steer run's loop as
    // described there.
    std::string input;
    bool ready = false, endOfInput = false, quitting = false, waitingForIdle = false;
    TimePoint idleUntil {};
    hostautomation::Sweep sweep;
};

// The answers get the original stdout to themselves; fd 1 then points to
// stderr, so nothing the plug-in prints can end up among them.
FILE* takeStdoutForAnswers()
{
    // Anything buffered for stdout goes to the original descriptor before fd 1 is redirected.
    std::fflush (stdout);
    const int answers = dup (STDOUT_FILENO);

    if (answers < 0 || dup2 (STDERR_FILENO, STDOUT_FILENO) < 0)
        return nullptr;

    // The duplicate descriptor becomes a FILE that editor closes at the end.
    return fdopen (answers, "w");
}

bool readFile (const std::string& path, std::vector<char>& data)
{
    FILE* file = std::fopen (path.c_str(), "rb");

    if (file == nullptr)
        return false;

    char buffer[4096];

    // Appends to whatever data already holds, 4096 bytes at a time, until fread returns 0.
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
        data.insert (data.end(), buffer, buffer + n);

    // End of file alone is success; a read error fails even if some bytes were appended.
    const bool ok = ! std::ferror (file);
    std::fclose (file);
    return ok;
}

/** A four-character code as a big-endian 32-bit number, as VST2 spells them. */
constexpr std::uint32_t fourCharacters (const char (&code)[5])
{
    // First character in the top byte: "ABCD" gives 0x41424344.
    return (static_cast<std::uint32_t> (static_cast<unsigned char> (code[0])) << 24)
        | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[1])) << 16)
        | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[2])) << 8)
        | static_cast<std::uint32_t> (static_cast<unsigned char> (code[3]));
}

} // namespace

int editor (int argc, char** argv)
{
    if (argc < 3)
    {
        failure ("editor needs a plug-in path");
        return exitBadArguments;
    }

    const std::string path = argv[2];
    std::string loadState;
    float scale = 0.0f;

    // Options come in name-value pairs from argv[3] on; a name without a value, an unknown name or
    // an out-of-range value stops with exitBadArguments, and a --scale that does not parse to more
    // than 0 falls through to that error too.
    for (int i = 3; i < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--load-state") == 0 && i + 1 < argc)
            loadState = argv[i + 1];
        else if (std::strcmp (argv[i], "--scale") == 0 && i + 1 < argc && (scale = std::strtof (argv[i + 1], nullptr)) > 0.0f)
            continue;
        else if (long long interval = 0; std::strcmp (argv[i], "--idle-interval") == 0 && i + 1 < argc
                 && readInteger (argv[i + 1], NumberReading::exact, interval) && interval >= 1 && interval <= 1000)
            idleIntervalMs = static_cast<int> (interval);
        else
        {
            failure (std::string ("unknown editor option ") + argv[i]);
            return exitBadArguments;
        }
    }

    // The plug-in file and any state file are checked before stdout is redirected and the display
    // opened.
    if (access (path.c_str(), R_OK) != 0)
    {
        failure ("cannot read plug-in " + path + ": " + std::strerror (errno));
        return exitBadArguments;
    }

    std::vector<char> chunk;

    if (! loadState.empty() && ! readFile (loadState, chunk))
    {
        failure ("cannot read " + loadState);
        return exitBadArguments;
    }

    FILE* answers = takeStdoutForAnswers();

    if (answers == nullptr)
    {
        failure ("cannot set up the answer stream");
        return exitLoadFailure;
    }

    // Both before any other Xlib call in the process, the plug-in's included.
    XInitThreads();
    XSetErrorHandler (ignoreXError);

    editorWindow.display = XOpenDisplay (nullptr);

    if (editorWindow.display == nullptr)
    {
        failure ("cannot open the X display (is DISPLAY set?)");
        return exitLoadFailure;
    }

    LoadedPlugin plugin;

    if (auto error = loadPlugin (path.c_str(), plugin); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    if ((plugin.effect->flags & effFlagsHasEditor) == 0)
    {
        failure ("the plug-in has no editor");
        return exitLoadFailure;
    }

    // Startup order: open, restore the state chunk, switch processing on, send the scale, then ask
    // for the editor's size.
    openAt (plugin, 44100.0, 512);

    // The chunk's size goes in the value argument, its bytes in the pointer argument.
    if (! chunk.empty())
        plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (chunk.size()), chunk.data());

    plugin.dispatch (effMainsChanged, 0, 1);

    // The scale hosts on Linux and Windows send through the vendor-specific
    // call ('PreS', 'AeCs'), before they ask for the editor's size.
    if (scale > 0.0f)
        plugin.dispatch (effVendorSpecific, static_cast<int> (fourCharacters ("PreS")), static_cast<VstIntPtr> (fourCharacters ("AeCs")), nullptr, scale);

    ERect* rect = nullptr;
    plugin.dispatch (effEditGetRect, 0, 0, &rect);

    // A missing rect or a non-positive width or height stops here, before any window exists.
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;

    if (width <= 0 || height <= 0)
    {
        failure ("effEditGetRect gave no usable size");
        return exitLoadFailure;
    }

    Display* display = editorWindow.display;
    const int screen = DefaultScreen (display);
    editorWindow.width = width;
    editorWindow.height = height;
    // Created at the top left of the default screen with the editor's size and a black background,
    // and left unmapped until after effEditOpen.
    editorWindow.window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                               static_cast<unsigned> (width), static_cast<unsigned> (height), 0,
                                               BlackPixel (display, screen), BlackPixel (display, screen));

    XStoreName (display, editorWindow.window, hostProductString);
    // StructureNotifyMask delivers the Map, Unmap and Configure notifications that handleXEvents
    // tracks.
    XSelectInput (display, editorWindow.window, StructureNotifyMask);

    // Where a window manager runs, ask it to keep the window where it is put.
    XSizeHints hints {};
    hints.flags = USPosition | PPosition | USSize | PSize;
    hints.x = 0;
    hints.y = 0;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints (display, editorWindow.window, &hints);

    editorWindow.deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    // Registering WM_DELETE_WINDOW turns the window manager's close into a client message instead
    // of the window manager killing the client.
    XSetWMProtocols (display, editorWindow.window, &editorWindow.deleteWindow, 1);
    // Makes sure the window exists on the server before the plug-in, which may use its own display
    // connection, is given its id.
    XSync (display, False);

    // The window thread, resize hook and open flag are in hostState before effEditOpen, so they
    // are in place for any host callback made while the editor opens.
    hostState.windowThread = std::this_thread::get_id();
    hostState.resizeWindow = resizeEditorWindow;
    hostState.editorWindowOpen = true;

    // The X window id goes through the pointer argument, widened via uintptr_t.
    plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (editorWindow.window)));

    // Mapped only after the plug-in has built its window inside it.
    XMapRaised (display, editorWindow.window);
    XFlush (display);

    EditorSession session (plugin, answers);
    const int result = session.run();

    // run has already destroyed the window and closed the plug-in; the display connection and
    // answer stream are closed last.
    XCloseDisplay (display);
    editorWindow.display = nullptr;
    std::fclose (answers);
    return result;
}
} // namespace vst2host
