/*
 * Implements CLAP's stream callbacks over byte vectors, plus whole-file reading and writing. Each
 * record's ctx points back to the object that built it, so the record is only valid while that
 * object stays where it was constructed. A chunk limit caps every call. Reads report 0 at the end
 * of the data, which CLAP takes as end of stream.
 */
#include "ClapHostStreams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace claphost
{
// The chunk is at least 1: a chunk of 0 would make every read return 0, which looks like the end
// of the stream.
ReadStream::ReadStream (std::vector<char> bytes, uint64_t chunkBytes) : data (std::move (bytes)), chunk (std::max<uint64_t> (1, chunkBytes))
{
    record.ctx = this;
    record.read = [] (const clap_istream_t* stream, void* buffer, uint64_t size) -> int64_t {
        auto* self = static_cast<ReadStream*> (stream->ctx);
        // Example: 10 bytes with a chunk of 4 reads 4, 4, 2, then 0.
        const auto n = std::min<uint64_t> ({ size, self->chunk, self->data.size() - self->position });

        if (n > 0)
            std::memcpy (buffer, self->data.data() + self->position, n);

        self->position += n;
        return (int64_t) n;
    };
}

WriteStream::WriteStream (uint64_t chunkBytes) : chunk (std::max<uint64_t> (1, chunkBytes))
{
    record.ctx = this;
    record.write = [] (const clap_ostream_t* stream, const void* buffer, uint64_t size) -> int64_t {
        auto* self = static_cast<WriteStream*> (stream->ctx);
        // Takes at most one chunk and returns the count, so the plug-in has to loop until
        // everything is written.
        const auto n = std::min (size, self->chunk);
        const auto* bytes = static_cast<const char*> (buffer);
        self->data.insert (self->data.end(), bytes, bytes + n);
        return (int64_t) n;
    };
}

bool readFile (const std::string& path, std::vector<char>& bytes)
{
    FILE* file = std::fopen (path.c_str(), "rb");

    if (file == nullptr)
        return false;

    char buffer[4096];
    bytes.clear();

    // Loops until fread returns 0.
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
        bytes.insert (bytes.end(), buffer, buffer + n);

    std::fclose (file);
    return true;
}

bool writeFile (const std::string& path, const std::vector<char>& bytes)
{
    FILE* file = std::fopen (path.c_str(), "wb");

    if (file == nullptr)
        return false;

    const bool ok = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes are written out at fclose, so a close failure also counts as a failed write.
    return std::fclose (file) == 0 && ok;
}
} // namespace claphost
