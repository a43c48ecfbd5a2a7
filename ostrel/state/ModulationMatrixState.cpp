/*
 * Holds the rows of a modulation matrix, writes them as attributes of one "Matrix" element and
 * reads them back. The constructor creates every row, each numbered by its position. setRow,
 * setDestinationForRow and loadFromXml each take the owning processor's callback lock before
 * changing rows. Each then notifies the listeners, last added first.
 */
#include "ModulationMatrixState.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

namespace
{
// Row 3 gives attribute names such as "Row3source" and "Row3modAmt".
juce::String rowPrefix (int row) { return "Row" + juce::String (row); }

} // namespace

ModulationMatrixState::ModulationMatrixState (juce::AudioProcessor* owner, int rowCount)
    : processor (owner), numRows (juce::jmax (0, rowCount))
{
    // A negative rowCount creates no rows.
    for (int i = 0; i < numRows; ++i)
        rows.add (new Row())->index = i;
}

std::unique_ptr<juce::XmlElement> ModulationMatrixState::getStateAsXml() const
{
    auto matrix = std::make_unique<juce::XmlElement> ("Matrix");

    for (int i = 0; i < numRows; ++i)
    {
        const auto& row = *rows[i];
        const auto p = rowPrefix (i);
        matrix->setAttribute (p + "source", juce::String (row.source));
        matrix->setAttribute (p + "sourceName", row.sourceName);
        matrix->setAttribute (p + "dest", juce::String (row.destination));
        matrix->setAttribute (p + "destName", row.destinationName);
        matrix->setAttribute (p + "enabled", row.enabled ? "1" : "0");
        // Twenty places take numberText's fixed-notation path, and its trailing-zero rule shortens
        // the text: 0.5 is written as "0.5".
        matrix->setAttribute (p + "modAmt", numberText (row.amount, 20));
        matrix->setAttribute (p + "index", juce::String (row.index));
    }

    return matrix;
}

void ModulationMatrixState::setRow (int rowNumber, int source, int destination,
                                    const juce::String& sourceName, const juce::String& destinationName)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    const juce::ScopedLock sl (processor->getCallbackLock());
    auto& row = *rows[rowNumber];

    // If only the source name is "---", neither branch runs. The row's enabled flag and its
    // indices keep their values, but both names are still replaced.
    if (sourceName != "---" && destinationName != "---")
    {
        row.enabled = true;
        row.source = source;
        row.destination = destination;
    }
    else if (destinationName == "---")
    {
        row.enabled = false;
        row.source = row.destination = 0;
    }

    row.index = rowNumber;
    row.sourceName = sourceName;
    row.destinationName = destinationName;

    bool inUse = false;

    // Checked after this row was updated, so a row just enabled with a source of 1 or more finds
    // itself. A source below 1 always counts as not in use.
    if (source >= 1)
        for (int i = 0; i < juce::jmin (numRows, rows.size()); ++i)
            inUse = inUse || rows[i]->source == source;

    // Listeners are called in this order: sourceChanged, rowChanged (from the user), rowApplied.
    // During all three calls, appliedDestination still holds the previous value.
    forEachListenerLastFirst (listeners, [&] (Listener* l) { l->sourceChanged (source, inUse, row.enabled); });
    forEachListenerLastFirst (listeners, [&] (Listener* l) { l->rowChanged (row, true); });
    forEachListenerLastFirst (listeners, [&] (Listener* l) { l->rowApplied (row); });

    row.appliedDestination = destination;
}

// The destination index argument is ignored, and the destination is always cleared to 0.
void ModulationMatrixState::setDestinationForRow (int rowNumber, int, const juce::String& destinationName)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    const juce::ScopedLock sl (processor->getCallbackLock());
    auto& row = *rows[rowNumber];
    row.destination = 0;
    row.destinationName = destinationName;
    row.index = rowNumber;
    row.enabled = false;

    forEachListenerLastFirst (listeners, [&] (Listener* l) { l->rowChanged (row, true); });
    forEachListenerLastFirst (listeners, [&] (Listener* l) { l->rowApplied (row); });

    row.appliedDestination = 0;
}

void ModulationMatrixState::loadFromXml (const juce::XmlElement& root)
{
    const juce::XmlElement* matrix = nullptr;

    // Only the first child whose tag matches "Matrix" in any letter case is read.
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Matrix"))
        {
            matrix = child;
            break;
        }

    std::unique_ptr<juce::XmlElement> current;

    // Without a Matrix child, the current rows are serialised and read back. Listeners then get
    // matrixAboutToLoad and rowChanged calls with unchanged values.
    if (matrix == nullptr)
    {
        current = getStateAsXml();
        matrix = current.get();
    }

    const juce::ScopedLock sl (processor->getCallbackLock());

    forEachListenerLastFirst (listeners, [] (Listener* l) { l->matrixAboutToLoad(); });

    for (int i = 0; i < juce::jmin (numRows, rows.size()); ++i)
    {
        auto& row = *rows[i];
        const auto p = rowPrefix (i);

        // Missing attributes leave their field as it is. Non-numeric text reads as 0 through
        // readInteger.
        if (matrix->hasAttribute (p + "source")) row.source = readInteger (matrix->getStringAttribute (p + "source"));
        if (matrix->hasAttribute (p + "sourceName")) row.sourceName = matrix->getStringAttribute (p + "sourceName");
        if (matrix->hasAttribute (p + "dest")) row.destination = readInteger (matrix->getStringAttribute (p + "dest"));
        if (matrix->hasAttribute (p + "destName")) row.destinationName = matrix->getStringAttribute (p + "destName");
        if (matrix->hasAttribute (p + "enabled")) row.enabled = matrix->getBoolAttribute (p + "enabled");
        if (matrix->hasAttribute (p + "modAmt")) row.amount = (float) readDecimal (matrix->getStringAttribute (p + "modAmt"));

        row.index = i;
        // On loading, the stored destination counts as already applied. rowApplied is not called,
        // and rowChanged reports the change as not from the user.
        row.appliedDestination = row.destination;
        forEachListenerLastFirst (listeners, [&row] (Listener* l) { l->rowChanged (row, false); });
    }
}

} // namespace ostrel
