#include "engine/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nh {

namespace fs = std::filesystem;

namespace {
WriteStop g_stop;

bool Stopped(const char* step, std::string& error) {
  if (!g_stop || !g_stop(step)) return false;
  error = std::string("the write was stopped at \"") + step + "\"";
  return true;
}

// Writes everything or says why not; short writes are continued.
bool WriteAll(int fd, std::string_view bytes, size_t from, size_t to, int& err) {
  for (size_t at = from; at < to;) {
    const ssize_t n = ::write(fd, bytes.data() + at, to - at);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) { err = EIO; return false; }
    at += size_t(n);
  }
  return true;
}
}  // namespace

int OpenSpecial(const fs::path& file) {
  // A pipe nobody reads is refused at once rather than waited on for ever.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void SetWriteStopForTests(WriteStop stop) { g_stop = std::move(stop); }

std::string Reason(int err) { return std::strerror(err); }

fs::path TemporaryBeside(const fs::path& file) {
  fs::path tmp = file;
  tmp += ".tmp";
  return tmp;
}

bool IsSpecialFile(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsProtectedFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The owner's write bit, since a superuser may write whatever the bits say.
  return (st.st_mode & S_IWUSR) == 0 || ::access(file.c_str(), W_OK) != 0;
}

bool WriteFileWhole(const fs::path& named, std::string_view bytes, std::string& error, bool durable) {
  // A link stays a link: the file it leads to is the one replaced.
  std::error_code ec;
  fs::path file = named;
  if (fs::is_symlink(named, ec)) {
    fs::path to = fs::weakly_canonical(named, ec);
    if (!ec) file = to;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "is a folder";
    return false;
  }
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // Nothing to replace: the bytes go straight to the device or pipe.
    const int fd = OpenSpecial(file);
    if (fd < 0) { error = Reason(errno); return false; }
    int err = 0;
    bool ok = WriteAll(fd, bytes, 0, bytes.size(), err);
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (!ok) error = Reason(err);
    return ok;
  }
  const bool existed = ::stat(file.c_str(), &st) == 0;
  if (existed && IsProtectedFile(file)) {
    error = "is read-only";
    return false;
  }
  const fs::path tmp = TemporaryBeside(file);
  ::unlink(tmp.c_str());  // what a write killed before its rename left behind
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) { error = Reason(errno); return false; }
  // The replacement is as private as the file it replaces.
  if (existed) (void)::fchmod(fd, st.st_mode & 07777);
  if (Stopped("open", error)) { ::close(fd); return false; }
  int err = 0;
  bool ok = WriteAll(fd, bytes, 0, bytes.size() / 2, err);
  if (ok && Stopped("half", error)) { ::close(fd); return false; }
  ok = ok && WriteAll(fd, bytes, bytes.size() / 2, bytes.size(), err);
  if (ok && durable && ::fsync(fd) != 0) { ok = false; err = errno; }
  if (::close(fd) != 0 && ok) { ok = false; err = errno; }
  if (ok && Stopped("written", error)) return false;
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    ::unlink(tmp.c_str());
    error = Reason(err);
    return false;
  }
  if (Stopped("renamed", error)) return false;
  return true;
}

}  // namespace nh
