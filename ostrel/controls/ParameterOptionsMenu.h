#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "../state/ModulationMatrixState.h"

namespace ostrel
{

class ExoAudioParameter;

/** The options menu of a bound parameter: MIDI learn and, when the parameter
    has a modulation matrix, the modulation rows that lead to it.

    Item IDs: 1 "Midi Learn", 2 "Midi Unlearn"; with n rows for the
    parameter's destination and S source names, 3 + 2k and 4 + 2k enable and
    disable row k, A + i - 1 adds source i (A = 3 + 2n, sources 1 to S - 1),
    B + k removes row k (B = A + S - 1) and B + n removes them all.
*/
class ParameterOptionsMenu
{
public:
    explicit ParameterOptionsMenu (ExoAudioParameter& parameter);

    juce::PopupMenu build() const;

    /** Carries out the choice of an item. Returns false only when the
        parameter's listeners must not hear of it: nothing was chosen, or a
        source could not be added because no row was free. */
    bool apply (int itemId);

    /** The matrix rows whose destination is the parameter's, in row order. */
    juce::Array<ModulationMatrixState::Row*> rows;

    int firstAddId = 3; // A
    int firstRemoveId = 3; // B

private:
    ModulationMatrixState::Row* matrixRow (int index) const;
    int findFreeRow (int source) const;
    void setEnabled (ModulationMatrixState::Row& row, bool enabled);
    void removeRow (const ModulationMatrixState::Row& row);

    ExoAudioParameter& parameter;
    ModulationMatrixState* matrix = nullptr;
};

} // namespace ostrel
