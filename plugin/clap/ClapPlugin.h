#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>

#include <cstdio>
#include <cstdlib>

#include "ClapAbi.h"
#include "ClapEditor.h"
#include "ClapHostEventLoop.h"
#include "ClapMessageThread.h"
#include "ClapOutputQueue.h"
#include "ClapPlayHead.h"

/** A call that CLAP reserves for the main or the audio thread came on
    another, as the host's thread check tells. Test builds
    (CORVANE_CLAP_THREAD_CHECKS) stop there with the place named; elsewhere
    it is JUCE's debug-only assertion. */
#if CORVANE_CLAP_THREAD_CHECKS
    #define CORVANE_CLAP_EXPECT_THREAD(onTheRightThread) \
        do \
        { \
            if (! (onTheRightThread)) \
            { \
                std::fprintf (stderr, "CLAP call on the wrong thread at %s:%d\n", __FILE__, __LINE__); \
                std::abort(); \
            } \
        } while (false)
#else
    #define CORVANE_CLAP_EXPECT_THREAD(onTheRightThread) jassert (onTheRightThread)
#endif

namespace corvaneclap
{
/** One plug-in instance as a CLAP host sees it: the processor that JUCE's
    createPluginFilter() makes, behind the clap_plugin record and its
    extensions. The methods are the CLAP calls, grouped by file:
    ClapPlugin.cpp (life cycle, extensions, threads), ClapProcess.cpp
    (audio and events), ClapParameters.cpp, ClapState.cpp (state and
    presets). */
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    explicit ClapPlugin (const clap_host_t* host);
    ~ClapPlugin() override;

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }

    /** The instance behind a clap_plugin record the host hands back, or
        nullptr for a record that is not one of ours. */
    static ClapPlugin* from (const clap_plugin_t* record) noexcept;

    //==============================================================================
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process_t* process) noexcept;
    const void* getExtension (const char* id) const noexcept;
    void onMainThread();

    //==============================================================================
    // Parameters. Ids are the parameters' indices (0 revOn, 1 fade, 2 mix,
    // 3 loop) and never change; values are in each parameter's own units.
    uint32_t parameterCount() const noexcept;
    bool parameterInfo (uint32_t index, clap_param_info_t* info) const noexcept;
    bool parameterValue (clap_id id, double* value) const noexcept;
    bool valueToText (clap_id id, double value, char* text, uint32_t capacity) const noexcept;
    bool textToValue (clap_id id, const char* text, double* value) const noexcept;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    //==============================================================================
    // State and presets
    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);
    bool loadPreset (uint32_t locationKind, const char* location, const char* loadKey);

    //==============================================================================
    // The window (gui extension): created and destroyed here, the rest of
    // the calls go to it while it exists.
    bool createEditor (const char* api, bool floating);
    void destroyEditor();
    ClapEditor* editorWindow() const noexcept { return editor.get(); }

    /** The host's loop running JUCE's messages while the window is open, if the host offers one. */
    ClapHostEventLoop* hostEventLoop() const noexcept { return hostLoop.get(); }

    bool isActive() const noexcept { return active; }
    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

private:
    //==============================================================================
    bool isMainThread() const noexcept;
    bool isAudioThread() const noexcept;

    juce::AudioProcessorParameter* parameter (clap_id id) const noexcept;
    double plainFromNormalised (clap_id id, float normalised) const noexcept;
    float normalisedFromPlain (clap_id id, double plain) const noexcept;

    void applyEvent (const clap_event_header_t& event, uint32_t frame) noexcept;
    void applyEvents (const clap_input_events_t* in) noexcept;
    void sendQueuedEdits (const clap_output_events_t* out) noexcept;
    void processFrames (float* const* channels, bool haveAudio, uint32_t start, uint32_t count) noexcept;
    /** After a state or a preset is loaded: the host reads the values again. */
    void tellHostValuesChanged();

    /** The user changed the plug-in (an edit in the window, a preset): the
        host's project needs saving. CLAP takes this on the main thread only;
        from any other the host is asked for a callback there first. A state
        the host itself loads is no such change. */
    void markDirty();
    bool onHostMainThread() const noexcept;

    /** Tells the host why preset-load failed, as CLAP asks, and answers false. */
    bool presetLoadFailed (uint32_t locationKind, const char* location, const char* loadKey, const juce::String& message);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void queueEdit (ClapOutputQueue::Edit edit);

    //==============================================================================
    const clap_host_t* host;
    clap_plugin_t plugin {};

    // JUCE first, then its message loop, then the processor: they go in the
    // opposite order.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::SharedResourcePointer<ClapMessageThread> messageThread;
    std::unique_ptr<juce::AudioProcessor> processor;

    const clap_host_params_t* hostParams = nullptr;
    const clap_host_thread_check_t* hostThreadCheck = nullptr;
    const clap_host_state_t* hostState = nullptr;
    const clap_host_preset_load_t* hostPresetLoad = nullptr;

    std::unique_ptr<ClapHostEventLoop> hostLoop;
    std::unique_ptr<ClapEditor> editor;

    ClapPlayHead playHead;
    juce::MidiBuffer noMidi;
    ClapOutputQueue edits;

    bool active = false;
    std::atomic<bool> processing { false };
    /** A change to report through mark_dirty once the host calls on_main_thread. */
    std::atomic<bool> dirtyPending { false };
    /** The thread inside process() or flush(), so that edits made there are
        not answered with a request to flush. */
    std::atomic<std::thread::id> callingThread {};
    static_assert (std::atomic<std::thread::id>::is_always_lock_free, "set on the audio thread: must not take a lock");

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
} // namespace corvaneclap
