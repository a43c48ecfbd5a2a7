#include "MainUI.h"

#include "plugin/PluginProcessor.h"
#include "SkinImages.h"

const juce::StringArray MainUI::barButtonFolders { "1-8", "1-4", "1-2", "1", "2", "4" };

juce::File MainUI::getSkinFolder (const ostrel::PluginState& registry)
{
    return registry.dataFolder.getChildFile (registry.pluginFolderName).getChildFile ("Skin");
}

MainUI::MainUI (CorvaneLoopAudioProcessor& processor)
    : state (&processor.pluginState)
{
    const auto skinFolder = getSkinFolder (*state);
    const SkinImages skin (skinFolder);

    background = skin.get ("background.png");

    bigKnob = std::make_unique<ostrel::Knob>();
    addAndMakeVisible (*bigKnob);
    bigKnob->setFilmStrip (skin.get ("big knob/knob_big_on.png"), 129, true);
    bigKnob->setBounds (315, 124, 622, 622);

    fadeKnob = std::make_unique<ostrel::Knob>();
    addAndMakeVisible (*fadeKnob);
    fadeKnob->setFilmStrip (skin.get ("fade knob/Fade_Knob_small.png"), 129, true);
    fadeKnob->setBounds (1047, 614, 131, 131);

    bigButton = std::make_unique<GifButton>();
    addAndMakeVisible (*bigButton);
    bigButton->knob.setFilmStrip (skin.get ("big button/big_button.png"), 5, true);
    bigButton->setBounds (466, 275, 321, 321);

    buttonSelector = std::make_unique<ButtonSelector>();
    addAndMakeVisible (*buttonSelector);
    buttonSelector->attach (*state, LOOP);
    buttonSelector->setBounds (222, 39, 830, 61);

    addButtonImages (skinFolder);
    setSize (1252, 870);

    state->bind (REVERSE, bigButton.get(), true);
    state->bind (MIX, bigKnob.get(), true);
    state->bind (FADE, fadeKnob.get(), true);

    fadeKnob->setTooltip ("Fades the reverse in and out, acts like an attack and decay time. A high Fade can create a gating effect.");
}

MainUI::~MainUI()
{
    // No parameter change may reach a control once it is gone.
    for (auto* parameter : state->parameters)
        parameter->removeAnyListeners();

    bigButton.reset();
    bigKnob.reset();
    buttonSelector.reset();
    fadeKnob.reset();
}

void MainUI::addButtonImages (juce::File skinFolder)
{
    const SkinImages skin (skinFolder);
    auto& buttons = buttonSelector->buttons;

    // Each button overlaps its left neighbour by a few pixels.
    static constexpr int overlap[] = { 0, 4, 6, 7, 10, 15 };
    int widthsSoFar = 0;

    for (int i = 0; i < juce::jmin (buttons.size(), barButtonFolders.size()); ++i)
    {
        const auto folder = "bars buttons/" + barButtonFolders[i] + "/";
        const auto off = skin.get (folder + "off.png");
        buttons[i]->setImages (skin.get (folder + "on.png"), off, skin.get (folder + "hover.png"));
        buttons[i]->setBounds (widthsSoFar - overlap[i], 0, off.getWidth(), off.getHeight());
        widthsSoFar += off.getWidth();
    }
}

void MainUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (background.isValid())
        g.drawImage (background, 0, 0, 1252, 870, 0, 0, 1252, 870);
}

void MainUI::resized() {}
