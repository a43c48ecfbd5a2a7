/*
 * A rotary slider that shows its value as one frame of a film strip, either cut from an image or
 * painted by DrawnFrames. It may overlay a modulation ring, which a 33 ms timer draws into its own
 * image and paint lays on with a glow. FrameRepaints, installed as the cached component image,
 * narrows repaints that change only the frame to the area the frames report as changed. Menu
 * presses, and every press while clicks are disabled, never reach the slider.
 */
#include "Knob.h"

#include "../lookandfeel/OstrelDefaultLookAndFeel.h"
#include "PopupMenuClick.h"

#include <utility>

namespace ostrel
{

/** Repaints only what moves: when the knob's value shows another frame of
    drawn frames and nothing else about it changed, the repaint the slider
    asks for is narrowed to the part of the knob in which the two frames
    differ. Any other repaint (a new size, enablement, the modulation ring,
    the mouse) goes through whole. */
class Knob::FrameRepaints : public juce::CachedComponentImage
{
public:
    explicit FrameRepaints (Knob& k) : knob (k) {}

    // Nothing is cached: the knob paints straight through, and this class only changes which
    // repaints happen.
    void paint (juce::Graphics& g) override { knob.paintEntireComponent (g, false); }

    bool invalidateAll() override
    {
        const auto now = State::of (knob);
        // The new state is kept whatever happens, so the next repaint is compared with this one.
        const auto before = std::exchange (requested, now);

        if (knob.drawnFrames == nullptr || ! before.sameButFrame (now))
            return true;

        // The narrowed repaint issued here comes back through invalidate, which lets it pass;
        // returning false then drops the whole one.
        knob.repaint (knob.frameAreaToLocal (knob.drawnFrames->changedArea (before.frame, now.frame)));
        return false;
    }

    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    /** Forgets what was shown: the next repaint goes through whole. */
    void reset() { requested = {}; }

private:
    // What a repaint shows of the knob.
    struct State
    {
        int frame = -1;
        juce::Rectangle<int> bounds;
        bool enabled = false, ring = false;

        static State of (Knob& k)
        {
            return { k.getFrameIndex(), k.getLocalBounds(), k.isEnabled(), k.modulationSource != nullptr };
        }

        bool sameButFrame (const State& other) const
        {
            // A frame of -1 (at the start or after reset), an unchanged frame or any ring makes
            // the repaint whole.
            return frame >= 0 && other.frame >= 0 && frame != other.frame && bounds == other.bounds
                && enabled == other.enabled && ! ring && ! other.ring;
        }
    };

    Knob& knob;
    State requested;
};

Knob::Knob()
{
    component = this;
    isKnobControl = true;
    glow.setGlowProperties (2.0f, juce::Colours::white);

    setSize (60, 60);
    setRange (0.0, 1.0, 0.01);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRepaintsOnMouseActivity (true);
    setCachedComponentImage (new FrameRepaints (*this));
    // The timer feeds both the frames' idle painting and the modulation ring.
    startTimer (33);
}

Knob::~Knob()
{
    stopTimer();
    // FrameRepaints refers to this knob, so it is removed before the knob's members go.
    setCachedComponentImage (nullptr);
    modulationImage = {};
    filmStrip = {};
}

void Knob::setFilmStrip (juce::Image image, int frameCount, bool vertical)
{
    filmStrip = image;
    numFrames = frameCount;
    filmStripVertical = vertical;
    useSliderPaint = false;

    if (drawnFrames != nullptr)
    {
        // Leaving drawn frames also drops any opacity they set, so what lies under the image strip
        // is painted.
        drawnFrames.reset();
        setOpaque (false);
    }
}

void Knob::setFilmStrip (FramePainter painter, int frameCount, int width, int height)
{
    setFilmStrip (std::make_unique<PaintedFrames> (std::move (painter), frameCount, width, height));
}

void Knob::setFilmStrip (std::unique_ptr<DrawnFrames> frames)
{
    filmStrip = {};
    drawnFrames = std::move (frames);
    numFrames = drawnFrames != nullptr ? drawnFrames->numFrames : 0;
    filmStripVertical = true;
    useSliderPaint = false;
    setOpaque (drawnFrames != nullptr && drawnFrames->isOpaque());

    // The remembered frame belongs to the old frames, so the next repaint goes through whole.
    if (auto* repaints = dynamic_cast<FrameRepaints*> (getCachedComponentImage()))
        repaints->reset();

    repaint();
}

int Knob::getFrameIndex()
{
    // Truncates: with 64 frames at proportion 0.5, 63 × 0.5 = 31.5 gives frame 31, and frame 63
    // shows only at the maximum.
    return (int) ((numFrames - 1) * valueToProportionOfLength (getValue()));
}

juce::Rectangle<float> Knob::frameArea() const
{
    return getLocalBounds().reduced (imageInset).toFloat();
}

juce::Rectangle<int> Knob::frameAreaToLocal (juce::Rectangle<float> area) const
{
    if (drawnFrames == nullptr || drawnFrames->width <= 0 || drawnFrames->height <= 0)
        return getLocalBounds();

    const auto target = frameArea();
    // A 60x60 knob with imageInset 5 and a 100x100 design gives a 50x50 area at (5, 5): design
    // (20, 0, 10, 10) maps to (15, 5, 5, 5).
    return area.transformedBy (juce::AffineTransform::scale (target.getWidth() / (float) drawnFrames->width,
                                                             target.getHeight() / (float) drawnFrames->height)
                                   .translated (target.getPosition()))
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

//==============================================================================
void Knob::paint (juce::Graphics& g)
{
    if (useSliderPaint)
    {
        juce::Slider::paint (g);
    }
    else
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        if (drawnFrames != nullptr && numFrames > 0 && drawnFrames->width > 0 && drawnFrames->height > 0)
        {
            const auto area = frameArea();
            const auto factor = area.getWidth() / (float) drawnFrames->width;
            const auto grid = PixelGrid::of (*this, g).within (area.getPosition(), factor);

            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (area.toNearestInt());
            g.addTransform (juce::AffineTransform::scale (factor, area.getHeight() / (float) drawnFrames->height)
                                .translated (area.getX(), area.getY()));
            drawnFrames->paintFrame (g, grid, juce::jlimit (0, numFrames - 1, getFrameIndex()));
        }
        else if (filmStrip.isValid() && numFrames > 0)
        {
            const int frame = getFrameIndex();
            const int imageWidth = filmStrip.getWidth();
            const int imageHeight = filmStrip.getHeight();

            // A vertical strip stacks frames from the top: 64 frames in a 100x6400 image put frame
            // 3 at y 300, 100 high. A horizontal strip fills the whole knob, without the inset.
            if (filmStripVertical)
                g.drawImage (filmStrip,
                             imageInset, imageInset, getWidth() - 2 * imageInset, getHeight() - 2 * imageInset,
                             0, frame * imageHeight / numFrames, imageWidth, imageHeight / numFrames);
            else
                g.drawImage (filmStrip,
                             0, 0, getWidth(), getHeight(),
                             frame * imageWidth / numFrames, 0, imageWidth / numFrames, imageHeight);
        }
    }

    if (modulationSource != nullptr && modulationImage.isValid())
    {
        const auto colour = ringColour().withRotatedHue (0.05f).brighter (0.1f);
        glow.setGlowProperties ((float) glowRadius, colour);
        glow.applyEffect (modulationImage, g, 1.0f, 0.8f);
    }

    if (! isEnabled())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x7f));
        // A disabled knob is dimmed by a half-transparent black ellipse, lowered by ringOffsetY.
        g.fillEllipse ((float) imageInset, (float) ringOffsetY, (float) getWidth(), (float) (getHeight() - ringOffsetY));
    }
}

juce::Colour Knob::ringColour() const
{
    // Nothing may have assigned the ring's own colour; the look-and-feel's
    // accent is then the natural choice, not the black of a missing entry.
    if (isColourSpecified (modulationColourId) || getLookAndFeel().isColourSpecified (modulationColourId))
        return findColour (modulationColourId);

    // Only the look-and-feel's colour1Id is consulted here, not the knob's own; red is the last
    // resort.
    if (getLookAndFeel().isColourSpecified (OstrelDefaultLookAndFeel::colour1Id))
        return getLookAndFeel().findColour (OstrelDefaultLookAndFeel::colour1Id);

    return juce::Colours::red;
}

float Knob::modulationAmount() const
{
    return modulationSource != nullptr ? *modulationSource : 0.0f;
}

void Knob::drawModulationToImage()
{
    if (! modulationImage.isValid())
        return;

    // Cleared on each draw, so drawing with a zero amount leaves the image empty.
    modulationImage.clear (modulationImage.getBounds(), juce::Colours::transparentWhite);

    const int outerRadius = juce::jmin (getWidth() / 2, getHeight() / 2);
    const float radius = (float) outerRadius - ringInset;

    const auto rotary = getRotaryParameters();
    const float start = rotary.startAngleRadians + arcEndGap;
    const float end = rotary.endAngleRadians - arcEndGap;
    const float span = end - start;
    const float valueAngle = start + span * (float) valueToProportionOfLength (getValue());

    float amount = modulationAmount();

    if (! modulationIsNormalised)
        amount /= (float) (std::abs (getMinimum()) + getMaximum());

    // The ring runs from the value towards the modulated angle, in either direction, clamped to
    // the arc's ends.
    const float endAngle = juce::jlimit (start, end, valueAngle + span * amount);

    juce::Graphics g (modulationImage);
    g.setColour (isEnabled() ? ringColour() : juce::Colour (0x80808080));

    juce::Path ring;
    ring.addPieSegment (getWidth() * 0.5f - radius, getHeight() * 0.5f - radius + (float) ringOffsetY,
                        2.0f * radius, 2.0f * radius, valueAngle, endAngle, ringInnerProportion);
    g.fillPath (ring);
}

void Knob::timerCallback()
{
    if (drawnFrames != nullptr)
        drawnFrames->idle();

    if (modulationSource == nullptr)
        return;

    // The ring is redrawn on every tick while it is modulated; when the amount returns to zero,
    // one more draw clears it, and after that ticks do nothing.
    if (modulationAmount() != 0.0f)
    {
        drawModulationToImage();
        repaint();
        ringDrawn = true;
    }
    else if (ringDrawn)
    {
        drawModulationToImage();
        repaint();
        ringDrawn = false;
    }
}

void Knob::resized()
{
    juce::Slider::resized();
    // Kept at least 1x1 so the image stays valid; it starts clear and stays so until the timer
    // draws the ring again.
    modulationImage = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
}

//==============================================================================
void Knob::mouseDown (const juce::MouseEvent& e)
{
    // The decision holds for the whole press: drag and release are skipped the same way.
    ignoringPress = mouseClicksDisabled || isPopupMenuClick (e.mods);

    if (! ignoringPress)
        juce::Slider::mouseDown (e);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! ignoringPress)
        juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (! ignoringPress)
        juce::Slider::mouseUp (e);

    // Cleared on release so the next press is judged afresh.
    ignoringPress = false;
}

void Knob::sliderValueChanged (juce::Slider*) {}

void Knob::sliderDragEnded (juce::Slider*)
{
    // proportionOfLengthToValue (0.5) is the middle of the knob's travel, which with a skew need
    // not be the middle of the range; the change is notified asynchronously.
    if (returnToCentre)
        setValue (proportionOfLengthToValue (0.5), juce::sendNotificationAsync);
}

} // namespace ostrel
