// The gui command on Windows: the plug-in's window embedded in a Win32
// window of the host's own, as a CLAP host on Windows shows it: create,
// scale, size, embed, show; then what Windows sees of it while the host's
// message loop runs, and destroying it again. The host's window is titled
// "Corvane CLAP host", for whoever takes its picture meanwhile.

#include "ClapHostPlugin.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace claphost
{
namespace
{
constexpr wchar_t hostWindowClass[] = L"CorvaneClapHostWindow";

// A host's main loop: Windows' messages (JUCE's included, since the
// plug-in's windows and timers live on this thread) and the plug-in's
// requested callback.
void pump (int milliseconds, LoadedClap& clap)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < end)
    {
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        clap.runRequestedCallback();
        MsgWaitForMultipleObjects (0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The plug-in's window inside ours: how many there are, the first one's size
// and whether it is shown.
void printChild (HWND parent)
{
    int count = 0;

    for (HWND child = GetWindow (parent, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
        ++count;

    printInt ("children", count);

    if (HWND child = GetWindow (parent, GW_CHILD); child != nullptr)
    {
        RECT area {};
        GetClientRect (child, &area);
        printInt ("childWidth", area.right - area.left);
        printInt ("childHeight", area.bottom - area.top);
        printInt ("childVisible", IsWindowVisible (child) ? 1 : 0);
    }
}

HWND makeHostWindow (int width, int height)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof (windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.hCursor = LoadCursorW (nullptr, MAKEINTRESOURCEW (32512)); // the arrow
    windowClass.lpszClassName = hostWindowClass;
    RegisterClassExW (&windowClass);

    // Big enough for the plug-in's window in its client area.
    RECT frame { 0, 0, width, height };
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    AdjustWindowRectEx (&frame, style, FALSE, 0);
    return CreateWindowExW (0, hostWindowClass, L"Corvane CLAP host", style, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                            nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
}
} // namespace

int gui (int argc, char** argv)
{
    double scale = 1.0;
    int milliseconds = 3000;

    for (int a = 3; a < argc; a += 2)
    {
        const std::string option = argv[a];

        if (a + 1 < argc && option == "--scale")
            scale = std::strtod (argv[a + 1], nullptr);
        else if (a + 1 < argc && option == "--shown-ms")
            milliseconds = std::atoi (argv[a + 1]);
        else
        {
            failure ("gui takes a plug-in path, --scale S and --shown-ms MILLISECONDS");
            return exitBadArguments;
        }
    }

    LoadedClap clap;

    if (auto error = clap.open (argv[2]); ! error.empty())
    {
        failure (error);
        return exitLoadFailure;
    }

    const auto* p = clap.plugin;
    const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);

    if (gui == nullptr)
    {
        failure ("the plug-in offers no gui extension");
        return exitLoadFailure;
    }

    const char* preferred = nullptr;
    bool floating = true;
    printInt ("api.win32", gui->is_api_supported (p, CLAP_WINDOW_API_WIN32, false));
    printInt ("api.win32Floating", gui->is_api_supported (p, CLAP_WINDOW_API_WIN32, true));
    printInt ("api.x11", gui->is_api_supported (p, CLAP_WINDOW_API_X11, false));
    printInt ("preferred", gui->get_preferred_api (p, &preferred, &floating));
    printString ("preferred.api", preferred != nullptr ? preferred : "");
    printInt ("created", gui->create (p, CLAP_WINDOW_API_WIN32, false));
    printInt ("scaled", gui->set_scale (p, scale));

    uint32_t width = 0, height = 0;
    printInt ("sized", gui->get_size (p, &width, &height));
    printString ("size", std::to_string (width) + "x" + std::to_string (height));

    HWND window = makeHostWindow ((int) width, (int) height);

    if (window == nullptr)
    {
        failure ("cannot make the host's window");
        gui->destroy (p);
        return exitLoadFailure;
    }

    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_WIN32;
    parent.win32 = window;
    const bool embedded = gui->set_parent (p, &parent);
    printInt ("embedded", embedded);
    printInt ("shown", gui->show (p));
    ShowWindow (window, SW_SHOW);
    UpdateWindow (window);
    pump (milliseconds, clap);
    printChild (window);

    printInt ("hidden", gui->hide (p));
    gui->destroy (p);
    pump (100, clap);

    int left = 0;

    for (HWND child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
        ++left;

    printInt ("childrenAfterDestroy", left);
    DestroyWindow (window);
    printInt ("wrongThreadCalls", clap.host.wrongThreadCalls.load());
    return embedded ? exitOk : exitLoadFailure;
}
} // namespace claphost
