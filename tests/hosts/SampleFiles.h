#pragma once

// The test hosts' sample files: raw little-endian float32, interleaved stereo,
// no header. Reading takes a whole file; writing goes through a temporary
// file that is renamed into place only once it is complete. Plain C++ with no
// JUCE, for both hosts. Each host words the failures itself.

#include <cstddef>
#include <string>
#include <vector>

namespace samplefiles
{
struct Result
{
    enum class Problem
    {
        none,
        cannotOpen, ///< the file to read could not be opened (systemError says why)
        cannotRead, ///< reading it failed part way
        notWholeFrames, ///< its size (bytes) is not a whole number of stereo frames
        cannotCreate, ///< the temporary file could not be created (systemError says why)
        cannotWrite ///< writing, syncing or renaming failed (systemError: the last error)
    };

    Problem problem = Problem::none;
    int systemError = 0;
    std::size_t bytes = 0; ///< bytes read
    bool sizeAsListed = true; ///< reading: as many bytes came as the file's listed size

    bool ok() const { return problem == Problem::none; }
};

/** Reads the whole file into `samples` (left, right, left, right...). */
Result readStereo (const std::string& path, std::vector<float>& samples);

/** How a file is replaced: the hosts name their temporary files and replace
    the old file each in its own way. */
struct Replacement
{
    std::string temporary; ///< written first, in the same folder, then renamed to the file's name
    unsigned int permissions = 0666; ///< of a newly made temporary file, before the umask
    bool syncFirst = true; ///< fsync the temporary file before the rename
    bool removeOldFirst = false; ///< remove what has the file's name (an empty folder too) before the rename
};

/** Writes `samples` to `path` through `how.temporary`; the temporary file is
    removed again when anything fails. */
Result writeStereo (const std::string& path, const std::vector<float>& samples, const Replacement& how);
} // namespace samplefiles
