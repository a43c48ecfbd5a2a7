/*
 * Builds one parameter's options menu and carries out the chosen item on its modulation matrix.
 * The constructor collects the rows leading to the parameter and derives the item ID ranges from
 * their count, and both build() and apply() read those, so a menu must be answered by the same
 * object that built it.
 */
#include "ParameterOptionsMenu.h"

#include "../state/ExoAudioParameter.h"
#include "../state/ListenerWalk.h"

namespace ostrel
{

ParameterOptionsMenu::ParameterOptionsMenu (ExoAudioParameter& p)
    : parameter (p),
      matrix (p.modulationMatrix)
{
    // Without a matrix the ID bounds stay at 3 and the menu holds only the two MIDI items.
    if (matrix == nullptr)
        return;

    for (auto* row : matrix->rows)
        if (row->destination == parameter.modulationDestination)
            rows.add (row);

    const int sourceCount = matrix->sourceNames != nullptr ? matrix->sourceNames->size() : 0;
    // Example: 2 rows and 5 source names give enable and disable IDs 3 to 6, add IDs 7 to 10 for
    // sources 1 to 4, remove IDs 11 and 12, and 13 to remove all.
    firstAddId = 3 + 2 * rows.size();
    firstRemoveId = firstAddId + juce::jmax (sourceCount - 1, 0);
}

juce::PopupMenu ParameterOptionsMenu::build() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Options");
    menu.addItem (1, "Midi Learn", true, false);
    menu.addItem (2, "Midi Unlearn", parameter.midiController != -1, false);

    if (matrix == nullptr)
        return menu;

    menu.addSeparator();
    const int n = rows.size();

    if (n > 0)
    {
        menu.addSectionHeader ("Modulation Sources");

        for (int k = 0; k < n; ++k)
        {
            juce::PopupMenu row;
            row.addItem (3 + 2 * k, "Enable", true, rows[k]->enabled);
            row.addItem (4 + 2 * k, "Disable", true, ! rows[k]->enabled);
            menu.addSubMenu (rows[k]->sourceName, row);
        }

        menu.addSeparator();
    }

    juce::PopupMenu add;

    // Source name 0 is never offered; item firstAddId + i - 1 adds source i, and apply() maps it
    // back the same way.
    for (int i = 1; i <= firstRemoveId - firstAddId; ++i)
        add.addItem (firstAddId + i - 1, (*matrix->sourceNames)[i]);

    menu.addSubMenu ("Add Modulation Source", add, true);

    juce::PopupMenu remove;

    for (int k = 0; k < n; ++k)
        remove.addItem (firstRemoveId + k, rows[k]->sourceName);

    menu.addSubMenu ("Remove Modulation Source", remove, n > 0);
    menu.addItem (firstRemoveId + n, "Remove All Modulation Sources", n > 0, false);
    return menu;
}

ModulationMatrixState::Row* ParameterOptionsMenu::matrixRow (int index) const
{
    return juce::isPositiveAndBelow (index, matrix->rows.size()) ? matrix->rows[index] : nullptr;
}

int ParameterOptionsMenu::findFreeRow (int source) const
{
    // Sources 1 to 9 own rows 4 (s - 1) to 4 s - 1 and sources 10 to 17 rows
    // 4 s + 8 to 4 s + 11; rows 36 to 47 are shared by all. A matrix with
    // fewer rows simply offers fewer of them.
    const auto firstFree = [this] (int from, int to) {
        for (int i = from; i <= to; ++i)
            if (auto* row = matrixRow (i); row != nullptr && row->destination == 0)
                return i;

        return -1;
    };

    int found = -1;

    if (source >= 1 && source <= 9)
        found = firstFree (4 * (source - 1), 4 * source - 1);
    else if (source >= 10 && source <= 17)
        found = firstFree (4 * source + 8, 4 * source + 11);

    // When the source's own block is full, or the source has no block, the shared rows 36 to 47
    // are tried.
    return found >= 0 ? found : firstFree (36, 47);
}

void ParameterOptionsMenu::setEnabled (ModulationMatrixState::Row& chosen, bool enabled)
{
    // The matrix's own row at that index is changed when it exists, else the row passed in.
    auto* row = matrixRow (chosen.index);

    if (row == nullptr)
        row = &chosen;

    row->enabled = enabled;

    const auto tellListeners = [this, row] {
        forEachListenerLastFirst (matrix->listeners, [row] (ModulationMatrixState::Listener* l) { l->rowApplied (*row); });
    };

    // With a processor, listeners hear of the change under its callback lock, so they do not run
    // alongside its audio callback.
    if (matrix->processor != nullptr)
    {
        const juce::ScopedLock lock (matrix->processor->getCallbackLock());
        tellListeners();
    }
    else
    {
        tellListeners();
    }
}

void ParameterOptionsMenu::removeRow (const ModulationMatrixState::Row& row)
{
    const int index = row.index;

    if (matrixRow (index) == nullptr)
        return;

    // Rows 0 to 35 belong to a source, so only their destination is cleared; shared rows lose
    // their source as well.
    if (index <= 35)
        matrix->setDestinationForRow (index, 0, "---");
    else
        matrix->setRow (index, 0, 0, "---", "---");
}

bool ParameterOptionsMenu::apply (int itemId)
{
    // 0 is what a dismissed pop-up menu returns.
    if (itemId <= 0)
        return false;

    // The MIDI items, and every item when there is no matrix, do nothing here but still count as
    // chosen.
    if (matrix == nullptr || itemId < 3)
        return true;

    const int n = rows.size();

    if (itemId < firstAddId)
    {
        // Example: ID 6 is row (6 - 3) / 2 = 1 with an odd offset, so it disables that row.
        setEnabled (*rows[(itemId - 3) / 2], (itemId - 3) % 2 == 0);
    }
    else if (itemId < firstRemoveId)
    {
        const int source = itemId - firstAddId + 1;
        const int row = findFreeRow (source);

        if (row < 0)
            return false;

        const int destination = parameter.modulationDestination;
        matrix->setRow (row, source, destination, (*matrix->sourceNames)[source], (*matrix->destinationNames)[destination]);
    }
    else if (itemId < firstRemoveId + n)
    {
        removeRow (*rows[itemId - firstRemoveId]);
    }
    else if (itemId == firstRemoveId + n)
    {
        for (auto* row : rows)
            removeRow (*row);
    }

    return true;
}

} // namespace ostrel
