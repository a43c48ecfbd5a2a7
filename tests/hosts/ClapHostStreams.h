#pragma once

// State streams over a file's bytes, for the state extension. Each call moves
// at most `chunkBytes` bytes, so a plug-in that expects one call to move
// everything shows up as a broken round trip.

#include "plugin/clap/ClapAbi.h"

#include <string>
#include <vector>

namespace claphost
{
struct ReadStream
{
    explicit ReadStream (std::vector<char> bytes, uint64_t chunkBytes = UINT64_MAX);
    clap_istream_t record {};
    std::vector<char> data;
    std::size_t position = 0;
    uint64_t chunk;
};

struct WriteStream
{
    explicit WriteStream (uint64_t chunkBytes = UINT64_MAX);
    clap_ostream_t record {};
    std::vector<char> data;
    uint64_t chunk;
};

/** A whole file; false when it cannot be read. */
bool readFile (const std::string& path, std::vector<char>& bytes);
bool writeFile (const std::string& path, const std::vector<char>& bytes);
} // namespace claphost
