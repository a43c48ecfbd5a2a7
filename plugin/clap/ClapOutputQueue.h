#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace corvaneclap
{
/** The window's edits on their way to the host. The window's thread (and any
    other that edits a parameter) pushes; the audio thread, or the host's
    flush while nothing plays, pops and sends them on as CLAP output events.
    A fixed ring: no allocation and no lock on the popping side; pushers
    share a spin lock among themselves only. When the host falls so far
    behind that the ring fills, further edits are dropped: the host still
    reads every value back through get_value. */
class ClapOutputQueue
{
public:
    struct Edit
    {
        enum class Kind : uint8_t
        {
            gestureBegin,
            value,
            gestureEnd
        };

        Kind kind = Kind::value;
        uint32_t index = 0;
        float normalised = 0.0f;
    };

    bool push (const Edit& edit) noexcept
    {
        const juce::SpinLock::ScopedLockType lock (pushLock);
        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);

        if (size1 < 1)
            return false;

        ring[(size_t) start1] = edit;
        fifo.finishedWrite (1);
        return true;
    }

    /** Hands every queued edit to `send` in the order they came. */
    template <typename Send>
    void popAll (Send&& send) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

        for (int i = 0; i < size1; ++i)
            send (ring[(size_t) (start1 + i)]);

        for (int i = 0; i < size2; ++i)
            send (ring[(size_t) (start2 + i)]);

        fifo.finishedRead (size1 + size2);
    }

    bool empty() const noexcept { return fifo.getNumReady() == 0; }

private:
    static constexpr int capacity = 1024;
    juce::AbstractFifo fifo { capacity };
    std::array<Edit, capacity> ring {};
    juce::SpinLock pushLock;
};
} // namespace corvaneclap
