#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nh {

// Writes bytes so that the file is afterwards either what it was or the new bytes whole:
// they go to a temporary file beside it, checked to the last byte, which then replaces it.
// A device or pipe at the path (/dev/null, /dev/full) is written in place, also checked;
// a read-only file is left alone.
// durable: flushed to the disk before the rename (user data that must survive a crash).
// On failure: false, the reason ("No space left on device"), and no temporary file left.
bool WriteFileWhole(const std::filesystem::path& file, std::string_view bytes, std::string& error, bool durable = false);

// The temporary name a write goes to before it replaces the file.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file);

// Whether a non-regular file (device, pipe) is at the path: such a file is written in place.
bool IsSpecialFile(const std::filesystem::path& file);

// A regular file its owner may not write (by its mode bits, which hold for a superuser
// too), or that this process may not write: it is never replaced.
bool IsProtectedFile(const std::filesystem::path& file);

// Opens a device or pipe for writing; a pipe without a reader fails (ENXIO) instead of
// waiting. -1 with errno set on failure.
int OpenSpecial(const std::filesystem::path& file);

// The reason for the errno of a failed call.
std::string Reason(int err);

// For tests that stop a write where a killed process would: called at each step of a
// write ("open", "half", "written", "renamed"); returning true ends the write there as
// if the process had died, leaving whatever is on disk as it is.
using WriteStop = std::function<bool(const char* step)>;
void SetWriteStopForTests(WriteStop stop);

}  // namespace nh
