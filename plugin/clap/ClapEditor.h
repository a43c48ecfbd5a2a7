#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

#include "ClapAbi.h"

namespace corvaneclap
{
/** The plug-in's window inside a CLAP host's window (the gui extension,
    embedded: in an X11 window on Linux, a Win32 one on Windows). Sizes towards the host are in screen pixels: the editor's own
    size times the scale the host set (1 to 3; any other is refused). The host's calls come on its
    main thread, JUCE's window lives on JUCE's message thread: every call
    holds the message manager's lock, as JUCE's VST2 client does on Linux. A
    drag of the window's resize corner asks the host for the new size. */
class ClapEditor : private juce::ComponentListener
{
public:
    /** The one window system the window embeds in here: the host's window
        handle comes in the clap_window member of that name. */
#if JUCE_WINDOWS
    static constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
#else
    static constexpr const char* windowApi = CLAP_WINDOW_API_X11;
#endif

    /** Whether the host offers an embedded window of that system. */
    static bool isEmbeddable (const char* api, bool floating) noexcept
    {
        return api != nullptr && std::strcmp (api, windowApi) == 0 && ! floating;
    }

    ClapEditor (juce::AudioProcessor& processor, const clap_host_t* host);
    ~ClapEditor() override;

    /** False when the processor gives no editor. */
    bool exists() const noexcept { return editor != nullptr; }

    bool setScale (double scale);
    bool getSize (uint32_t* width, uint32_t* height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t* hints) const;
    bool adjustSize (uint32_t* width, uint32_t* height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t* window);
    bool show();
    bool hide();

    /** The scales the window draws at. Below 1 its smallest size, a third
        of the full one, would shrink under what it ever shows on a screen
        of ordinary density, its texts and controls too small to read and
        hit. Above 3 the full size outgrows the largest screens, and the
        background drawn for the scale would hold tens of megabytes. */
    static constexpr double minimumScale = 1.0, maximumScale = 3.0;

    static constexpr bool isUsableScale (double s) noexcept { return s >= minimumScale && s <= maximumScale; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::ComponentBoundsConstrainer* constrainer() const;

    /** The editor's size on screen: its bounds through the scale. */
    juce::Rectangle<int> screenSize() const;
    void fitHolder();

    const clap_host_t* host;
    const clap_host_gui_t* hostGui = nullptr;
    std::unique_ptr<juce::Component> holder; ///< the desktop window inside the host's, sized to the scaled editor
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
    bool resizingForHost = false;
};
} // namespace corvaneclap
