/*
 * Polls the changed flag every 250 ms on the message thread and, when it is set, passes the tempo
 * and time signature to the listeners.
 */
#include "BPMAndTimeSignature.h"

#include "ListenerWalk.h"

namespace ostrel
{

BPMAndTimeSignature::BPMAndTimeSignature()
{
    startTimer (250);
}

BPMAndTimeSignature::~BPMAndTimeSignature()
{
    stopTimer();
}

void BPMAndTimeSignature::timerCallback()
{
    if (! changed)
        return;

    // The denominator is passed before the numerator, matching the Listener signature.
    forEachListenerLastFirst (listeners, [this] (Listener* l) { l->tempoChanged (bpm, denominator, numerator); });

    changed = false;
}

} // namespace ostrel
