#pragma once

#include <array>

/** The fade envelope of one reversed segment, as a gain per sample index,
    built without touching every index.

    The envelope is defined by a running single-precision sum: the gain starts
    at 0, rises by step = 1/ramp (capped at 1) after each index up to the ramp
    length, holds, then falls by the same step (floored at 0) from
    length - ramp on. Every gain has to be exactly what that sum gives, since
    rounding makes it drift from the ideal straight line.

    The sum is cheap to describe in pieces: while the running value stays
    inside one binade (one power-of-two interval) it lies on that binade's
    grid of representable values, and adding the same step moves it by the
    same number of grid points every time (once a tie, if any, has been
    rounded to an even point). So the curve is a short list of pieces, each
    base + k * delta for its k-th index, where k * delta and the sum are exact
    in single precision. A curve with the longest segments has fewer than a
    hundred pieces; building it costs about as many steps of the sum.
*/
class EnvelopeCurve
{
public:
    /** Builds the curve of a segment of length samples with fade ramps of
        fade x length (truncated) samples each, at once. */
    void build (int length, float fade) noexcept;

    /** Starts building the curve for a length and fade; continueBuilding
        does the work a few pieces at a time. Until it is complete the curve
        must not be used. */
    void startBuilding (int length, float fade) noexcept;

    /** Adds up to maxSteps pieces (each a few arithmetic operations). */
    void continueBuilding (int maxSteps) noexcept;

    bool isComplete() const noexcept { return complete; }

    /** Whether this curve is (or is being) built for this length and fade. */
    bool isFor (int length, float fade) const noexcept;

    int getLength() const noexcept { return length; }

    /** The gain at one index of the segment. */
    float gainAt (int index) const noexcept;

    struct Piece
    {
        int start; // first index
        float base; // gain at start
        float delta; // exact change per index
    };

    /** More than the longest curve needs: about two pieces per binade the
        sum passes through while rising and again while falling, one per
        stretch of hold, and the single steps between them. */
    static constexpr int maxPieces = 1024;

    int getNumPieces() const noexcept { return numPieces; }

    const Piece& getPiece (int index) const noexcept { return pieces[(size_t) index]; }

    /** The piece of a built curve that holds all of first..first+count-1
        (count >= 1), or nullptr where they lie in more than one. */
    const Piece* pieceHolding (int first, int count) const noexcept
    {
        const int p = pieceIndexFor (first);
        return p + 1 < numPieces && pieces[(size_t) p + 1].start < first + count ? nullptr : &pieces[(size_t) p];
    }

    /** The piece that holds an index (a piece runs up to the next one's
        start, the last one on and on). */
    int pieceIndexFor (int index) const noexcept
    {
        // Block after block playback reads on in the same piece, mostly the hold.
        if (lastPiece + 1 < numPieces && pieces[(size_t) lastPiece].start <= index && index < pieces[(size_t) lastPiece + 1].start)
            return lastPiece;

        return findPieceIndex (index);
    }

private:
    int findPieceIndex (int index) const noexcept;

    void add (int start, float base, float delta) noexcept;

    std::array<Piece, maxPieces> pieces {};
    int numPieces = 0;

    /** The piece findPieceIndex last searched for, which pieceIndexFor looks at first. */
    mutable int lastPiece = 0;
    int length = 0;

    // The build in progress: what it is for, and where the running sum has got to.
    float fadeBuilt = 0.0f;
    int ramp = 0;
    float step = 0.0f;
    int buildIndex = 0;
    float buildGain = 0.0f;
    bool complete = false;
};
