// The processor as a host drives it from several threads at once: an audio
// thread processing blocks as fast as it can, a thread automating all four
// parameters (and asking for their text, as a host's automation lane does),
// a thread saving and loading state chunks, and the message thread opening
// and closing the editor and moving its controls. Under ThreadSanitizer
// (CORVANE_TSAN, see run-tests.sh) this shows the threads share nothing
// unguarded; in the other builds it shows they neither crash nor deadlock.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "HostTransport.h"
#include "plugin/window/PluginEditor.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Counts, not times: the test does the same work however fast the build is.
constexpr int automationRounds = 3000;
constexpr int stateRounds = 150;
constexpr int minimumEditorOpenings = 2;
constexpr int blockSize = 256;

// Processes one block the way the plug-in wrappers do: under the callback
// lock, and not while processing is suspended (a state load suspends it).
void processLikeAHost (CorvaneLoopAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock lock (processor.getCallbackLock());

    if (! processor.isSuspended())
        processor.processBlock (buffer, midi);
}

void moveControls (MainUI& ui, juce::Random& random)
{
    ui.bigKnob->setValue (random.nextDouble(), juce::sendNotificationSync);
    ui.fadeKnob->setValue (0.01 + 0.99 * random.nextDouble(), juce::sendNotificationSync);
    ui.bigButton->setToggleState (random.nextBool(), juce::sendNotification);

    auto& buttons = ui.buttonSelector->buttons;

    if (! buttons.isEmpty())
        buttons[random.nextInt (buttons.size())]->setToggleState (true, juce::sendNotification);
}
} // namespace

TEST (ProcessorThreads, HostThreadsAndTheEditorShareTheProcessorSafely)
{
    CorvaneLoopAudioProcessor processor;
    HostTransport transport; // touched by the audio thread only
    processor.setPlayHead (&transport);
    processor.setRateAndBufferSizeDetails (44100.0, blockSize);
    processor.prepareToPlay (44100.0, blockSize);

    std::atomic<bool> hostsDone { false };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> outputFinite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! hostsDone.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            processLikeAHost (processor, buffer, midi);
            transport.advance (blockSize);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        outputFinite = false;

            ++blocksProcessed;
        }
    });

    std::thread automation ([&] {
        juce::Random random (2);
        auto& parameters = processor.pluginState.parameters;

        for (int round = 0; round < automationRounds; ++round)
        {
            auto* parameter = parameters[round % parameters.size()];
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (random.nextFloat());
            parameter->endChangeGesture();
            EXPECT_TRUE (parameter->getCurrentValueAsText().isNotEmpty()) << parameter->parameterID;
        }
    });

    std::thread state ([&] {
        juce::MemoryBlock fresh;
        processor.getStateInformation (fresh);

        for (int round = 0; round < stateRounds; ++round)
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);
            const auto& load = round % 3 == 0 ? fresh : chunk;
            processor.setStateInformation (load.getData(), (int) load.getSize());
        }
    });

    // The message thread opens and closes the editor until the host threads
    // are done, moving its controls and delivering the parameters' updates.
    int editorOpenings = 0;
    juce::Random random (3);

    std::thread watcher ([&] {
        automation.join();
        state.join();
        hostsDone = true;
    });

    while (! hostsDone.load() || editorOpenings < minimumEditorOpenings)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            break;
        }

        auto& ui = static_cast<CorvaneLoopAudioProcessorEditor&> (*editor).getMainUI();

        for (int i = 0; i < 20; ++i)
        {
            moveControls (ui, random);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        ++editorOpenings;
    }

    watcher.join();
    audio.join();
    processor.setPlayHead (nullptr);

    EXPECT_GT (blocksProcessed.load(), 0);
    EXPECT_TRUE (outputFinite.load());

    for (auto* parameter : processor.pluginState.parameters)
    {
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->parameterID;
        EXPECT_EQ (parameter->slider, nullptr) << "the editor has gone; no control may stay bound";
    }
}
