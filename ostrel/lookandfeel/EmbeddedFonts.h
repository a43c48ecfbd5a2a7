#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The typefaces the library's look-and-feel and the plug-in's window draw
    with, built into the binary from the DejaVu fonts: the letters are the
    same on every machine, whatever fonts it has. (JUCE's default sans-serif
    on Linux is the first of several families a machine has installed, so the
    same window drew other letters where Liberation Sans was installed.)

    The typefaces are made once, when first asked for, and kept while any
    font or holder of one uses them.
*/
struct EmbeddedFonts
{
    static juce::Typeface::Ptr sans(); ///< DejaVu Sans
    static juce::Typeface::Ptr sansBold(); ///< DejaVu Sans Bold
    static juce::Typeface::Ptr monospacedBold(); ///< DejaVu Sans Mono Bold

    /** The embedded typeface for a font of JUCE's default sans-serif or
        monospaced family, or of the embedded families themselves, in its
        weight; nullptr for any other font, or a weight not embedded. */
    static juce::Typeface::Ptr forFont (const juce::Font&);

    /** A font of an embedded typeface, at the height given. */
    static juce::Font fontOf (juce::Typeface::Ptr typeface, float height);
};

/** While one of these lives, the embedded typefaces stand for JUCE's default
    sans-serif and monospaced families in this binary: a font that any code
    asks for by those names, JUCE's own components' too, draws with them.
    The plug-in's editor and the standalone application hold one, on the
    message thread.

    It makes a look-and-feel of its own (JUCE's, but for the typefaces) the
    default one, unless another is already; when the last goes, JUCE's own
    is the default again. JUCE keeps the typefaces it has looked up by name;
    that cache is emptied both times.
*/
class DefaultEmbeddedFonts
{
public:
    DefaultEmbeddedFonts();
    ~DefaultEmbeddedFonts();

private:
    struct Installed;
    juce::SharedResourcePointer<Installed> installed;

    JUCE_DECLARE_NON_COPYABLE (DefaultEmbeddedFonts)
};

} // namespace ostrel
