/*
 * Makes three typefaces from font data compiled into the binary, each built once on first request
 * and kept in a function-local static, and maps a requested font to one of them by family name and
 * weight. DefaultEmbeddedFonts holders share one Installed object through SharedResourcePointer.
 * That object makes its own look-and-feel the default while it lives, but only if the default is
 * still plain LookAndFeel_V4, and puts JUCE's default back when it is destroyed.
 */
#include "EmbeddedFonts.h"

#include "OstrelFonts.h"

#include <typeinfo>

namespace ostrel
{

namespace
{
juce::Typeface::Ptr typefaceFrom (const void* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

juce::Typeface::Ptr EmbeddedFonts::sans()
{
    // The static is initialised once, even with concurrent first calls, and its reference keeps
    // the typeface alive for the program's lifetime, so every caller gets the same object.
    static const auto typeface = typefaceFrom (OstrelFonts::DejaVuSans_ttf, OstrelFonts::DejaVuSans_ttfSize);
    return typeface;
}

juce::Typeface::Ptr EmbeddedFonts::sansBold()
{
    static const auto typeface = typefaceFrom (OstrelFonts::DejaVuSansBold_ttf, OstrelFonts::DejaVuSansBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr EmbeddedFonts::monospacedBold()
{
    static const auto typeface = typefaceFrom (OstrelFonts::DejaVuSansMonoBold_ttf, OstrelFonts::DejaVuSansMonoBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr EmbeddedFonts::forFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    // Matching the embedded family's own name too means a font made by fontOf resolves to its own
    // typeface rather than falling through.
    if (name == juce::Font::getDefaultSansSerifFontName() || name == sans()->getName())
        return font.isBold() ? sansBold() : sans();

    // Only the bold monospaced face is embedded, so a regular monospaced font returns nullptr and
    // callers fall back to JUCE's lookup.
    if ((name == juce::Font::getDefaultMonospacedFontName() || name == monospacedBold()->getName()) && font.isBold())
        return monospacedBold();

    return nullptr;
}

juce::Font EmbeddedFonts::fontOf (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

//==============================================================================
struct DefaultEmbeddedFonts::Installed
{
    /** JUCE's look-and-feel, but for the default families' typefaces. */
    class EmbeddedFontsLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
        {
            if (auto typeface = EmbeddedFonts::forFont (font))
                return typeface;

            return juce::LookAndFeel_V4::getTypefaceForFont (font);
        }
    };

    Installed()
    {
        // Only where nobody chose a default of their own.
        if (typeid (juce::LookAndFeel::getDefaultLookAndFeel()) == typeid (juce::LookAndFeel_V4))
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            // Typefaces already resolved through the previous default stay cached by name;
            // emptying the cache makes the next lookup go through the new getTypefaceForFont.
            juce::Typeface::clearTypefaceCache();
        }
    }

    ~Installed()
    {
        // If another default was set in the meantime, it is left alone.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    }

    EmbeddedFontsLookAndFeel lookAndFeel;
};

// Defaulted here, where Installed is a complete type, so the SharedResourcePointer member can be
// built and destroyed.
DefaultEmbeddedFonts::DefaultEmbeddedFonts() = default;
DefaultEmbeddedFonts::~DefaultEmbeddedFonts() = default;

} // namespace ostrel
