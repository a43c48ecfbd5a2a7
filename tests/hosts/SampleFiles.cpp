/*
 * Reads and writes headerless files of little-endian 32-bit floats as whole-file buffers.
 * readStereo loads the file in chunks, then checks it holds whole stereo frames and converts the
 * bytes. writeStereo fills a temporary file, flushes, optionally syncs and closes it, then swaps
 * it in for the target. On any failure after the temporary file is created, that file is removed.
 * The Windows shims at the top let both paths use the same POSIX-style calls.
 */
#include "SampleFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(_WIN32)
    #include <io.h>
    #include <windows.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace samplefiles
{
namespace
{
// Decided at compile time from the compiler's predefined byte-order macros, so the branch that is
// not taken costs nothing.
constexpr bool hostIsLittleEndian()
{
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

float floatFromLittleEndian (const unsigned char* bytes)
{
    // Byte 0 is the least significant, so the bytes 00 00 80 3f give the bits 0x3f800000, which is
    // 1.0f.
    std::uint32_t bits = static_cast<std::uint32_t> (bytes[0])
        | static_cast<std::uint32_t> (bytes[1]) << 8
        | static_cast<std::uint32_t> (bytes[2]) << 16
        | static_cast<std::uint32_t> (bytes[3]) << 24;
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void floatToLittleEndian (float value, unsigned char* bytes)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));

    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char> ((bits >> (8 * i)) & 0xffu);
}

#if defined(_WIN32)
// Windows' C run-time (the hosts built for Windows): files are written in
// binary mode, a rename does not replace a file (MoveFileEx does), and the
// folders the tests use hold no symbolic links.
constexpr int binaryMode = O_BINARY;

int lstat (const char* path, struct stat* info)
{
    return stat (path, info);
}

constexpr bool S_ISLNK (unsigned int)
{
    return false;
}

int fsync (int descriptor)
{
    return _commit (descriptor);
}

int replaceFile (const char* from, const char* to)
{
    return MoveFileExA (from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}
#else
constexpr int binaryMode = 0;

int replaceFile (const char* from, const char* to)
{
    return std::rename (from, to);
}
#endif

Result failed (Result::Problem problem, int systemError = 0)
{
    Result result;
    result.problem = problem;
    result.systemError = systemError;
    return result;
}

// A symbolic link itself, a file, or an empty folder; true when nothing is
// left there.
bool removeEntry (const std::string& path)
{
    // Zeroed so that st_mode is never read uninitialised when lstat fails.
    struct stat info
    {
    };

    // lstat looks at the link itself, so the link is removed and its target is left alone.
    if (lstat (path.c_str(), &info) == 0 && S_ISLNK (info.st_mode))
        return std::remove (path.c_str()) == 0;

    // Nothing under that name already counts as removed.
    if (access (path.c_str(), F_OK) != 0)
        return true;

    // rmdir only succeeds on an empty folder; a folder with entries makes this return false.
    if (stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode))
        return rmdir (path.c_str()) == 0;

    return std::remove (path.c_str()) == 0;
}
} // namespace

Result readStereo (const std::string& path, std::vector<float>& samples)
{
    std::unique_ptr<FILE, int (*) (FILE*)> file (std::fopen (path.c_str(), "rb"), &std::fclose);

    if (file == nullptr)
        return failed (Result::Problem::cannotOpen, errno);

    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];

    for (;;)
    {
        const auto got = std::fread (chunk, 1, sizeof (chunk), file.get());
        bytes.insert (bytes.end(), chunk, chunk + got);

        // A short read means end of file or an error, and ferror tells the two apart; the bytes
        // already read are kept either way.
        if (got < sizeof (chunk))
        {
            if (std::ferror (file.get()))
                return failed (Result::Problem::cannotRead, errno);
            break;
        }
    }

    Result result;
    result.bytes = bytes.size();

    // A pipe or a device lists no size of its own.
    struct stat info
    {
    };
    // When stat fails, the size only counts as listed if nothing was read.
    result.sizeAsListed = stat (path.c_str(), &info) == 0 ? static_cast<std::size_t> (info.st_size) == bytes.size() : bytes.empty();

    // A stereo frame is 8 bytes, so for example 12 bytes fails here, while result.bytes still
    // reports what was read.
    if (bytes.size() % (2 * sizeof (float)) != 0)
    {
        result.problem = Result::Problem::notWholeFrames;
        return result;
    }

    samples.resize (bytes.size() / sizeof (float));

    if (hostIsLittleEndian())
        std::memcpy (samples.data(), bytes.data(), bytes.size());
    else
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = floatFromLittleEndian (bytes.data() + 4 * i);

    return result;
}

Result writeStereo (const std::string& path, const std::vector<float>& samples, const Replacement& how)
{
    // O_TRUNC empties a leftover temporary file, and the mode is still masked by the umask.
    const int descriptor = open (how.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | binaryMode, static_cast<mode_t> (how.permissions));

    if (descriptor < 0)
        return failed (Result::Problem::cannotCreate, errno);

    FILE* file = fdopen (descriptor, "wb");

    if (file == nullptr)
    {
        // errno is saved before close and remove can overwrite it.
        const int error = errno;
        close (descriptor);
        std::remove (how.temporary.c_str());
        return failed (Result::Problem::cannotCreate, error);
    }

    bool ok = true;

    if (hostIsLittleEndian())
        ok = std::fwrite (samples.data(), sizeof (float), samples.size(), file) == samples.size();
    else
    {
        std::vector<unsigned char> bytes (samples.size() * 4);

        for (std::size_t i = 0; i < samples.size(); ++i)
            floatToLittleEndian (samples[i], bytes.data() + 4 * i);

        ok = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();
    }

    // Each step is called before `&& ok`, so flush, sync and close still run after an earlier
    // failure, and the file is always closed.
    ok = (std::fflush (file) == 0) && ok;

    if (how.syncFirst)
        ok = (fsync (fileno (file)) == 0) && ok;

    ok = (std::fclose (file) == 0) && ok;

    // Short-circuiting means the old entry is removed only after a good write, and the rename
    // happens only if that removal worked; errno comes from the last call that failed.
    if (! ok || (how.removeOldFirst && ! removeEntry (path)) || replaceFile (how.temporary.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        std::remove (how.temporary.c_str());
        return failed (Result::Problem::cannotWrite, error);
    }

    return {};
}
} // namespace samplefiles
