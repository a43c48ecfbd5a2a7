#include "ClapEditor.h"

#include <cmath>

namespace corvaneclap
{
ClapEditor::ClapEditor (juce::AudioProcessor& processor, const clap_host_t* h) : host (h)
{
    if (host != nullptr && host->get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI));

    const juce::MessageManagerLock lock;
    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return;

    holder = std::make_unique<juce::Component>();
    holder->setOpaque (true);
    holder->addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    fitHolder();
}

ClapEditor::~ClapEditor()
{
    const juce::MessageManagerLock lock;

    // Both go while the message thread is held, like everything of JUCE's windows.
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        holder->removeFromDesktop();
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
        holder.reset();
    }
}

juce::Rectangle<int> ClapEditor::screenSize() const
{
    // The editor's transform carries the scale: its bounds in the holder are what the screen shows.
    return editor != nullptr ? editor->getBoundsInParent().withZeroOrigin() : juce::Rectangle<int>();
}

void ClapEditor::fitHolder()
{
    const auto size = screenSize();
    editor->setTopLeftPosition (0, 0);
    holder->setSize (size.getWidth(), size.getHeight());
}

bool ClapEditor::setScale (double newScale)
{
    // A scale the window does not draw at is refused, and the window stays
    // at the one it has: answering true would make the host lay it out for
    // a size it never takes.
    if (editor == nullptr || ! isUsableScale (newScale))
        return false;

    const juce::MessageManagerLock lock;
    scale = newScale;
    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    editor->setScaleFactor ((float) scale);
    fitHolder();
    return true;
}

bool ClapEditor::getSize (uint32_t* width, uint32_t* height) const
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    const auto size = screenSize();
    *width = (uint32_t) size.getWidth();
    *height = (uint32_t) size.getHeight();
    return true;
}

juce::ComponentBoundsConstrainer* ClapEditor::constrainer() const
{
    // The window is its own constrainer (its resize corner keeps the
    // proportions and the limits); any other editor has JUCE's.
    if (auto* own = dynamic_cast<juce::ComponentBoundsConstrainer*> (editor.get()))
        return own;

    return editor != nullptr ? editor->getConstrainer() : nullptr;
}

bool ClapEditor::canResize() const
{
    const juce::MessageManagerLock lock;
    const auto* limits = constrainer();
    return limits != nullptr
        && (limits->getMaximumWidth() > limits->getMinimumWidth() || limits->getMaximumHeight() > limits->getMinimumHeight());
}

bool ClapEditor::getResizeHints (clap_gui_resize_hints_t* hints) const
{
    if (editor == nullptr || hints == nullptr)
        return false;

    const bool resizable = canResize();
    const juce::MessageManagerLock lock;
    const auto* limits = constrainer();
    *hints = {};
    hints->can_resize_horizontally = hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = resizable && limits->getFixedAspectRatio() > 0.0;

    if (hints->preserve_aspect_ratio)
    {
        // The ratio as whole numbers: the largest size keeps it exactly.
        hints->aspect_ratio_width = (uint32_t) juce::jmax (1, limits->getMaximumWidth());
        hints->aspect_ratio_height = (uint32_t) juce::jmax (1, limits->getMaximumHeight());
    }

    return true;
}

bool ClapEditor::adjustSize (uint32_t* width, uint32_t* height) const
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    auto* limits = constrainer();

    if (limits == nullptr)
        return false;

    // In the editor's own units, through its constrainer (sizes, aspect
    // ratio), and back to screen pixels.
    const auto logical = [this] (uint32_t side) { return (int) juce::jlimit (1.0, 65536.0, std::round ((double) side / scale)); };
    auto bounds = juce::Rectangle<int> (logical (*width), logical (*height));
    limits->checkBounds (bounds, editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 1 << 16, 1 << 16), false, false, true, true);
    *width = (uint32_t) std::round (bounds.getWidth() * scale);
    *height = (uint32_t) std::round (bounds.getHeight() * scale);
    return true;
}

bool ClapEditor::setSize (uint32_t width, uint32_t height)
{
    auto w = width, h = height;

    if (! adjustSize (&w, &h))
        return false;

    const juce::MessageManagerLock lock;
    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    editor->setSize ((int) std::round (w / scale), (int) std::round (h / scale));
    fitHolder();
    return true;
}

bool ClapEditor::setParent (const clap_window_t* window)
{
    if (editor == nullptr || window == nullptr || ! isEmbeddable (window->api, false))
        return false;

#if JUCE_WINDOWS
    void* const parent = window->win32;
#else
    void* const parent = reinterpret_cast<void*> (window->x11);
#endif

    if (parent == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    holder->addToDesktop (0, parent);
    holder->setVisible (true);
    return true;
}

bool ClapEditor::show()
{
    if (editor == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    holder->setVisible (true);
    return true;
}

bool ClapEditor::hide()
{
    if (editor == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    holder->setVisible (false);
    return true;
}

void ClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The window resized itself (its corner was dragged): the holder follows
    // and the host is asked to make room; the host's own requests come
    // through setSize and are not sent back.
    if (! wasResized || resizingForHost)
        return;

    fitHolder();
    const auto size = screenSize();

    if (hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize (host, (uint32_t) size.getWidth(), (uint32_t) size.getHeight());
}
} // namespace corvaneclap
