/*
 * Drives the transport bar, which holds play and stop, tempo and time signature, a bar.beat
 * readout, own-or-JACK transport, and audio-input-or-file source. Controls write their wishes to
 * the StandaloneTransport and LoopingFileSource. refresh() reads back what the last audio block
 * published and brings the controls and texts in line; it runs after play, stop, loading and
 * following choices, and a 20 Hz timer is started too. JACK following is offered only once
 * offerJack() supplies the switching function. Problems from loading, from switching to JACK or
 * from JACK stopping take the file name's place.
 */
#include "TransportBar.h"

namespace
{
// Item IDs start at 1 because a ComboBox treats ID 0 as no selection.
enum SourceItem
{
    audioInputItem = 1,
    audioFileItem = 2
};

enum FollowItem
{
    ownTransportItem = 1,
    jackTransportItem = 2
};

const juce::Colour barColour (0xff17181b);
const juce::Colour textColour (0xffd8dade);
const juce::Colour accentColour (0xff3fb37f);
} // namespace

TransportBar::TransportBar (StandaloneTransport& transportToUse, LoopingFileSource& sourceToUse, std::function<double()> rateFunction)
    : transport (transportToUse), fileSource (sourceToUse), rateForFiles (std::move (rateFunction))
{
    setOpaque (true);

    playButton.onClick = [this] { transport.play(); refresh(); };
    stopButton.onClick = [this] { transport.stop(); refresh(); };
    // Clicking does not light the button; refresh() sets its state from what the transport wants.
    playButton.setClickingTogglesState (false);
    playButton.setColour (juce::TextButton::buttonOnColourId, accentColour);

    // The same 20..400 range that setTempo enforces, in whole bpm.
    tempo.setRange (20.0, 400.0, 1.0);
    tempo.setValue (transport.getTempo(), juce::dontSendNotification);
    tempo.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 52, 24);
    tempo.onValueChange = [this] { transport.setTempo (tempo.getValue()); };

    // Each item's ID is the number it shows, so the selected IDs can be passed straight to the
    // transport.
    for (int n = 1; n <= 16; ++n)
        numerator.addItem (juce::String (n), n);

    for (int d : { 2, 4, 8, 16 })
        denominator.addItem (juce::String (d), d);

    // Set without notification so building the bar writes nothing back to the transport.
    numerator.setSelectedId (transport.getNumerator(), juce::dontSendNotification);
    denominator.setSelectedId (transport.getDenominator(), juce::dontSendNotification);
    numerator.onChange = [this] { signatureChosen(); };
    denominator.onChange = [this] { signatureChosen(); };

    source.addItem ("Audio input", audioInputItem);
    source.addItem ("Audio file", audioFileItem);
    source.setSelectedId (fileSource.isFileSelected() ? audioFileItem : audioInputItem, juce::dontSendNotification);
    source.onChange = [this] { sourceChosen(); };

    openButton.onClick = [this] { chooseFile(); };

    follow.addItem ("Own transport", ownTransportItem);
    follow.addItem ("JACK transport", jackTransportItem);
    follow.setSelectedId (transport.isFollowing() ? jackTransportItem : ownTransportItem, juce::dontSendNotification);
    // JACK stays disabled until offerJack() supplies a function to switch it.
    follow.setItemEnabled (jackTransportItem, false);
    follow.onChange = [this] { followChosen(); };

    position.setJustificationType (juce::Justification::centred);
    position.setFont (ostrel::EmbeddedFonts::fontOf (ostrel::EmbeddedFonts::monospacedBold(), 18.0f));
    position.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    position.setColour (juce::Label::textColourId, accentColour);
    fileName.setColour (juce::Label::textColourId, textColour.withAlpha (0.7f));
    fileName.setMinimumHorizontalScale (0.5f);

    for (auto* label : { &tempoLabel, &slash })
    {
        label->setColour (juce::Label::textColourId, textColour);
        label->setJustificationType (juce::Justification::centred);
    }

    for (auto* c : std::initializer_list<juce::Component*> { &playButton, &stopButton, &tempo, &tempoLabel, &numerator, &slash,
                                                             &denominator, &position, &follow, &source, &openButton, &fileName })
        addAndMakeVisible (c);

    refresh();
    startTimerHz (20);
}

TransportBar::~TransportBar() = default;

void TransportBar::signatureChosen()
{
    // A pair the transport rejects, or an ID of 0 with nothing selected, leaves its signature as
    // it was.
    transport.setTimeSignature (numerator.getSelectedId(), denominator.getSelectedId());
}

void TransportBar::sourceChosen()
{
    const bool wantsFile = source.getSelectedId() == audioFileItem;

    if (wantsFile && ! fileSource.hasLoop())
    {
        // Nothing to play yet: ask for a file, and stay on the input meanwhile.
        source.setSelectedId (audioInputItem, juce::dontSendNotification);
        // The chooser is asynchronous; loadFile() moves the box to the file item later, and only
        // if the file loads.
        chooseFile();
        return;
    }

    fileSource.setFileSelected (wantsFile);
}

void TransportBar::offerJack (std::function<juce::String (bool)> chooseJackFunction, const juce::String& problemAtStart)
{
    chooseJack = std::move (chooseJackFunction);
    // A null function leaves JACK disabled.
    follow.setItemEnabled (jackTransportItem, chooseJack != nullptr);
    // Set here and by the user only: a box set again from the timer could
    // undo a choice whose notification is still on its way.
    follow.setSelectedId (transport.isFollowing() ? jackTransportItem : ownTransportItem, juce::dontSendNotification);
    // The problem met at start replaces any earlier one; an empty text clears it.
    problem = problemAtStart;
    refresh();
}

void TransportBar::watchJack (std::function<juce::String()> whatStopped)
{
    jackStopped = std::move (whatStopped);
    refresh();
}

juce::String TransportBar::getProblem() const
{
    // That JACK stopped comes first: nothing plays until it is back.
    if (const auto stopped = jackStopped != nullptr ? jackStopped() : juce::String(); stopped.isNotEmpty())
        return stopped;

    return problem;
}

void TransportBar::followChosen()
{
    const bool wantsJack = follow.getSelectedId() == jackTransportItem;

    // Nothing can be switched until offerJack() has supplied the function.
    if (chooseJack == nullptr)
        return;

    // An empty result means the switch worked. Any other text is shown, and the box goes back to
    // Own transport.
    problem = chooseJack (wantsJack);

    if (problem.isNotEmpty())
        follow.setSelectedId (ownTransportItem, juce::dontSendNotification);

    refresh();
}

juce::String TransportBar::loadFile (const juce::File& file)
{
    // The file is loaded for the rate from the rate function, or 44100 Hz without one; a non-empty
    // result is the problem to show.
    problem = fileSource.load (file, rateForFiles != nullptr ? rateForFiles() : 44100.0);

    if (problem.isNotEmpty())
    {
        refresh();
        return problem;
    }

    // Only a successful load selects the file, both in the file source and in the box.
    fileSource.setFileSelected (true);
    source.setSelectedId (audioFileItem, juce::dontSendNotification);
    refresh();
    return {};
}

void TransportBar::chooseFile()
{
    // Kept as a member because an asynchronous chooser must stay alive until its callback runs. It
    // starts at the current file if it still exists, otherwise in the user's music folder.
    chooser = std::make_unique<juce::FileChooser> ("Open an audio file to loop",
                                                   fileSource.getFile().existsAsFile() ? fileSource.getFile()
                                                                                       : juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                   "*.wav;*.aif;*.aiff");

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc) {
                              // A cancelled chooser gives an empty File, which is skipped.
                              if (fc.getResult() != juce::File())
                                  loadFile (fc.getResult());
                          });
}

void TransportBar::refresh()
{
    fileSource.collectGarbage();

    const bool playing = transport.isPlayWanted();
    playButton.setToggleState (playing, juce::dontSendNotification);

    // Following a master that publishes bars and beats, the tempo and
    // signature are the master's: shown, and not to be edited here (unless
    // its server has gone since).
    const auto played = transport.getPublished();
    // canReadFollowed() rules out values last published by a master whose server has since gone.
    const bool fromMaster = transport.isFollowing() && played.fromFollowed && transport.canReadFollowed();
    // Disabled controls mean the last refresh showed the master's values. So when following ends
    // (e.g. JACK goes away), this is true once and the transport's own tempo and signature are put
    // back.
    const bool wasFromMaster = ! tempo.isEnabled();

    for (auto* control : std::initializer_list<juce::Component*> { &tempo, &numerator, &denominator })
        control->setEnabled (! fromMaster);

    if (fromMaster)
    {
        tempo.setValue (played.tempo, juce::dontSendNotification);
        numerator.setSelectedId (played.numerator, juce::dontSendNotification);
        denominator.setSelectedId (played.denominator, juce::dontSendNotification);
    }
    else if (wasFromMaster)
    {
        tempo.setValue (transport.getTempo(), juce::dontSendNotification);
        numerator.setSelectedId (transport.getNumerator(), juce::dontSendNotification);
        denominator.setSelectedId (transport.getDenominator(), juce::dontSendNotification);
    }

    // Counted with the tempo and signature the last block played with, at the rate function's rate
    // or 44100 Hz. E.g. 96000 samples at 48000 Hz, 120 bpm, 4/4 gives 4 beats, shown as 2 . 1.
    const auto where = StandaloneTransport::toBarsAndBeats (transport.getPublishedPosition(), rateForFiles != nullptr ? rateForFiles() : 44100.0,
                                                            played.tempo, played.numerator, played.denominator);
    position.setText (juce::String (where.bar) + " . " + juce::String (where.beat), juce::dontSendNotification);

    // A problem outranks the file name, and the hint shows only when there is neither.
    if (const auto shown = getProblem(); shown.isNotEmpty())
        fileName.setText (shown, juce::dontSendNotification);
    else if (fileSource.hasLoop())
        fileName.setText (fileSource.getFile().getFileName(), juce::dontSendNotification);
    else
        fileName.setText ("No file: open one, or drop a WAV or AIFF file here", juce::dontSendNotification);
}

void TransportBar::paint (juce::Graphics& g)
{
    g.fillAll (barColour);
    g.setColour (accentColour.withAlpha (0.6f));
    g.fillRect (getLocalBounds().removeFromTop (2));
}

void TransportBar::resized()
{
    // Skips the 2-pixel accent line painted at the top and sets the controls left to right at
    // fixed widths, which add up to 946 pixels with the margins. The file name gets what is left,
    // which is nothing on a narrower bar.
    auto area = getLocalBounds().withTrimmedTop (2).reduced (8, 7);
    const auto gap = [&area] (int width) { area.removeFromLeft (width); };

    playButton.setBounds (area.removeFromLeft (60));
    gap (4);
    stopButton.setBounds (area.removeFromLeft (60));
    gap (14);
    tempo.setBounds (area.removeFromLeft (110));
    tempoLabel.setBounds (area.removeFromLeft (40));
    gap (10);
    numerator.setBounds (area.removeFromLeft (54));
    slash.setBounds (area.removeFromLeft (16));
    denominator.setBounds (area.removeFromLeft (54));
    gap (14);
    position.setBounds (area.removeFromLeft (100));
    gap (6);
    follow.setBounds (area.removeFromLeft (130));
    gap (14);
    source.setBounds (area.removeFromLeft (130));
    gap (6);
    openButton.setBounds (area.removeFromLeft (100));
    gap (8);
    fileName.setBounds (area);
}
