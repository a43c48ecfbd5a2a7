#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "LoopingFileSource.h"
#include "ostrel/lookandfeel/EmbeddedFonts.h"
#include "StandaloneTransport.h"

/** The strip below the plug-in's window in the standalone application: play
    and stop, tempo, time signature, the position in bars and beats, and the
    choice between the audio input and a looping audio file. It only sets
    wishes on the transport and the file source; the audio thread takes them
    at its next block. */
class TransportBar : public juce::Component,
                     private juce::Timer
{
public:
    /** rateForFiles tells the rate a file is converted to when it is loaded. */
    TransportBar (StandaloneTransport& transportToUse, LoopingFileSource& sourceToUse, std::function<double()> rateForFiles);
    ~TransportBar() override;

    static constexpr int height = 44;

    /** Loads a file as the loop and selects it; the reason on failure, "" on success. */
    juce::String loadFile (const juce::File& file);

    /** Asks for a file with a file chooser, then loads it. */
    void chooseFile();

    /** Shows the transport's state now (the timer does this 20 times a second). */
    void refresh();

    /** Offers the choice between the application's own transport and JACK's:
        chooseJack (true) follows JACK and returns "" or why it cannot,
        chooseJack (false) goes back to the own transport. Without it, the
        bar offers only the own transport. problemAtStart is shown until
        something else is. */
    void offerJack (std::function<juce::String (bool)> chooseJack, const juce::String& problemAtStart);

    /** whatStopped tells, each time the bar is shown again, why JACK plays
        nothing any more ("" while it plays): the bar says so in place of
        anything else. */
    void watchJack (std::function<juce::String()> whatStopped);

    /** What the bar tells the user in place of the file's name, or "". */
    juce::String getProblem() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton playButton { "Play" }, stopButton { "Stop" }, openButton { "Open File..." };
    juce::Slider tempo { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
    juce::ComboBox numerator, denominator, source, follow;
    juce::Label tempoLabel { {}, "BPM" }, slash { {}, "/" }, position, fileName;

private:
    // Its buttons, boxes and labels ask for JUCE's default fonts: with the
    // typefaces built into the binary they read the same on every machine.
    ostrel::DefaultEmbeddedFonts defaultFonts;

    void timerCallback() override { refresh(); }
    void signatureChosen();
    void sourceChosen();
    void followChosen();

    StandaloneTransport& transport;
    LoopingFileSource& fileSource;
    std::function<double()> rateForFiles;
    std::function<juce::String (bool)> chooseJack;
    std::function<juce::String()> jackStopped;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String problem; ///< why the last file did not load, or JACK cannot be followed, until that changes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportBar)
};
