/*
 * Wraps one JUCE processor as a CLAP instance. The constructor fills the clap_plugin record with
 * captureless lambdas that find the instance through from() and forward each call. init caches the
 * host's extensions, activate prepares the processor with the play head attached, and
 * startProcessing succeeds only while active. Work that needs the host's main thread is deferred:
 * markDirty asks for a callback, and onMainThread delivers the pending mark_dirty. The editor and
 * the host's event loop are made and destroyed together, and the loop outlives the window.
 */
#include "ClapPlugin.h"

#include "ClapExtensions.h"
#include "ClapIdentity.h"

#include "plugin/PluginProcessor.h"

#include <cstring>

namespace corvaneclap
{
namespace
{
// Answers nullptr when the host or its get_extension is missing; otherwise the host's pointer is
// taken as the struct for that id.
template <typename Extension>
const Extension* hostExtension (const clap_host_t* host, const char* id)
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;

    return static_cast<const Extension*> (host->get_extension (host, id));
}

// The record's entry points: each finds the instance and forwards the call.
ClapPlugin* self (const clap_plugin_t* p) { return ClapPlugin::from (p); }
} // namespace

ClapPlugin::ClapPlugin (const clap_host_t* h) : host (h)
{
    // from() recognises this plug-in's records by this descriptor pointer, so it must be set
    // before the host can call through the record.
    plugin.desc = &descriptor();
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return self (p) != nullptr && self (p)->init(); };
    plugin.destroy = [] (const clap_plugin_t* p) { delete self (p); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
        return self (p) != nullptr && self (p)->activate (rate, minFrames, maxFrames);
    };
    plugin.deactivate = [] (const clap_plugin_t* p) {
        if (auto* s = self (p))
            s->deactivate();
    };
    plugin.start_processing = [] (const clap_plugin_t* p) { return self (p) != nullptr && self (p)->startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin_t* p) {
        if (auto* s = self (p))
            s->stopProcessing();
    };
    plugin.reset = [] (const clap_plugin_t* p) {
        if (auto* s = self (p))
            s->reset();
    };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) {
        auto* s = self (p);
        return s != nullptr ? s->process (process) : (clap_process_status) CLAP_PROCESS_ERROR;
    };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) {
        auto* s = self (p);
        return s != nullptr ? s->getExtension (id) : nullptr;
    };
    plugin.on_main_thread = [] (const clap_plugin_t* p) {
        if (auto* s = self (p))
            s->onMainThread();
    };

    // As JUCE's VST2 client on Linux: the processor and its parameters are
    // made while the message thread is held, since they start timers there.
    const juce::MessageManagerLock lock;
    processor.reset (createPluginFilter());
    processor->addListener (this);
}

ClapPlugin::~ClapPlugin()
{
    // The window goes first, while the processor it shows still exists. releaseResources runs only
    // when a prepareToPlay from activate has not yet been balanced by deactivate.
    destroyEditor();
    const juce::MessageManagerLock lock;
    processor->removeListener (this);

    if (active)
        processor->releaseResources();

    processor->setPlayHead (nullptr);
    processor.reset();
    plugin.plugin_data = nullptr;
}

ClapPlugin* ClapPlugin::from (const clap_plugin_t* record) noexcept
{
    // A null record, or one whose desc points at any other descriptor, gives nullptr.
    if (record == nullptr || record->desc != &descriptor())
        return nullptr;

    return static_cast<ClapPlugin*> (record->plugin_data);
}

bool ClapPlugin::init()
{
    // The host's extensions may only be asked for from here on.
    hostParams = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    hostThreadCheck = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    hostState = hostExtension<clap_host_state_t> (host, CLAP_EXT_STATE);
    hostPresetLoad = hostExtension<clap_host_preset_load_t> (host, CLAP_EXT_PRESET_LOAD);

    // Hosts that offer preset-load only under the compatibility id are still found.
    if (hostPresetLoad == nullptr)
        hostPresetLoad = hostExtension<clap_host_preset_load_t> (host, CLAP_EXT_PRESET_LOAD_COMPAT);
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());
    return true;
}

bool ClapPlugin::isMainThread() const noexcept
{
    // With no thread-check extension, or no is_main_thread in it, every thread counts as main, so
    // the thread checks never fire.
    return hostThreadCheck == nullptr || hostThreadCheck->is_main_thread == nullptr || hostThreadCheck->is_main_thread (host);
}

bool ClapPlugin::isAudioThread() const noexcept
{
    return hostThreadCheck == nullptr || hostThreadCheck->is_audio_thread == nullptr || hostThreadCheck->is_audio_thread (host);
}

bool ClapPlugin::activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());
    juce::ignoreUnused (minFrames);

    // The test is written as ! (rate > 0.0) so that a NaN rate fails too; a second activate
    // without a deactivate is refused.
    if (active || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return false;

    // The host's maximum is clamped to 1..largestAnnouncedBlock, so a maxFrames of 0 announces a
    // block of 1 frame; minFrames is not used.
    const int blockSize = (int) juce::jlimit<uint32_t> (1, (uint32_t) CorvaneLoopAudioProcessor::largestAnnouncedBlock, maxFrames);
    playHead.setSampleRate (sampleRate);
    processor->setPlayHead (&playHead);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    if (! active)
        return;

    processor->releaseResources();
    active = false;
}

bool ClapPlugin::startProcessing()
{
    CORVANE_CLAP_EXPECT_THREAD (isAudioThread());
    processing = active;
    return active;
}

void ClapPlugin::stopProcessing()
{
    CORVANE_CLAP_EXPECT_THREAD (isAudioThread());
    processing = false;
}

void ClapPlugin::reset()
{
    CORVANE_CLAP_EXPECT_THREAD (isAudioThread());
    processor->reset();
}

const void* ClapPlugin::getExtension (const char* id) const noexcept
{
    return id != nullptr ? findExtension (id) : nullptr;
}

void ClapPlugin::tellHostValuesChanged()
{
    if (hostParams != nullptr && hostParams->rescan != nullptr && isMainThread())
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
}

bool ClapPlugin::onHostMainThread() const noexcept
{
    // Unlike isMainThread, which trusts a host that offers no thread check,
    // this knows: JUCE's message thread may be one of the plug-in's own.
    return hostThreadCheck != nullptr && hostThreadCheck->is_main_thread != nullptr && hostThreadCheck->is_main_thread (host);
}

void ClapPlugin::markDirty()
{
    if (hostState == nullptr || hostState->mark_dirty == nullptr)
        return;

    // On the host's main thread the mark goes out at once and any pending one is dropped.
    // Elsewhere, for example, three edits on the audio thread set dirtyPending once and send a
    // single request_callback; onMainThread later sends one mark_dirty.
    if (onHostMainThread())
    {
        dirtyPending = false;
        hostState->mark_dirty (host);
        return;
    }

    // One request for any number of edits until the host calls back.
    if (! dirtyPending.exchange (true) && host->request_callback != nullptr)
        host->request_callback (host);
}

void ClapPlugin::onMainThread()
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    // exchange clears the flag as it reads it, so a callback with nothing pending sends nothing.
    if (dirtyPending.exchange (false) && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);
}
} // namespace corvaneclap

namespace corvaneclap
{
bool ClapPlugin::createEditor (const char* api, bool floating)
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());

    // A second window is refused, and so is an API or floating mode that ClapEditor does not
    // embed.
    if (editor != nullptr || ! ClapEditor::isEmbeddable (api, floating))
        return false;

    // The host's loop first, so that the window is made on the thread that
    // will run its messages.
    hostLoop = std::make_unique<ClapHostEventLoop> (host);
    editor = std::make_unique<ClapEditor> (*processor, host);

    // A window that failed to appear is torn down along with its loop, so the call answers false.
    if (! editor->exists())
        destroyEditor();

    return editor != nullptr;
}

void ClapPlugin::destroyEditor()
{
    CORVANE_CLAP_EXPECT_THREAD (isMainThread());
    editor.reset();
    hostLoop.reset();
}
} // namespace corvaneclap
