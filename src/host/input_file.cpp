// Inputs read with read(2) in fixed pieces, so memory stays the same whatever the file.
#include "host/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace doz::host {

namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;
constexpr int kFifoWaitMilliseconds = 5000;

std::string too_large(std::uint64_t limit) { return "larger than " + size_text(limit) + ", the most doz reads"; }

}  // namespace

std::string size_text(std::uint64_t bytes) {
  // Only exact multiples are shown in MiB: 1048576 gives "1 MiB", 1048577 gives "1048577 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string read_input(const std::string& path, std::uint64_t limit,
                       const std::function<void(std::string_view)>& sink) {
  const bool standard_input = path == "-";
  // Opened without waiting for a writer; a FIFO is then given a few seconds for one to
  // come (or to have written), and refused without, instead of holding the run for ever.
  const int fd = standard_input ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct Closer {
    int fd;
    bool owned;
    ~Closer() {
      if (owned) ::close(fd);
    }
  } closer{fd, !standard_input};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!standard_input) {
    if (S_ISFIFO(st.st_mode)) {
      pollfd ready{fd, POLLIN, 0};
      int n;
      while ((n = ::poll(&ready, 1, kFifoWaitMilliseconds)) < 0 && errno == EINTR) {
      }
      if (n == 0) return "a FIFO that no process writes";
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::strerror(errno);
  }
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) return too_large(limit);
  const auto piece = std::make_unique<char[]>(kPiece);
  std::uint64_t total = 0;
  while (true) {
    const ssize_t n = ::read(fd, piece.get(), kPiece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    if (n == 0) return {};
    total += static_cast<std::uint64_t>(n);
    if (total > limit) return too_large(limit);
    sink(std::string_view(piece.get(), static_cast<std::size_t>(n)));
  }
}

// Earlier contents are dropped even when the read fails, and after a failure the vector may hold
// the pieces that came before it.
std::string read_input(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  return read_input(path, limit, [&](std::string_view piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
}

}  // namespace doz::host
