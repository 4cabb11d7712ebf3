// Writing outputs: symlinks resolved by hand, temporary files made with mkstemp beside
// their target (so a planted name cannot redirect the write), the old files kept as hard
// links until every rename at the end succeeded.
#include "host/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace doz::host {

namespace {

constexpr int kMostLinks = 40;

enum class Way { Replace, Stream };

struct Target {
  Way way = Way::Replace;
  std::string path;      // where the bytes go once symlinks are followed
  mode_t mode = 0;       // Replace: the permissions the written file gets
};

// Writes all of `bytes` to `fd`; 0 or the errno of the failure.
int write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Follows `path` through symlinks to what is written; "" or why it cannot be.
std::string resolve(const std::string& path, Target& t) {
  std::string p = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return std::strerror(errno);
      t = {Way::Replace, p, new_file_mode()};
      return {};
    }
    if (S_ISLNK(st.st_mode)) {
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
      if (n < 0) return std::strerror(errno);
      target.resize(static_cast<std::size_t>(n));
      if (target.empty() || target[0] != '/') {
        const std::size_t slash = p.rfind('/');
        if (slash != std::string::npos) target = p.substr(0, slash + 1) + target;
      }
      p = target;
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      t = {Way::Replace, p, static_cast<mode_t>(st.st_mode & 07777)};
      return {};
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      t = {Way::Stream, p, 0};
      return {};
    }
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    return "not a file, FIFO or device";
  }
  return std::strerror(ELOOP);
}

std::string failed(const std::string& path, const std::string& why) { return "cannot write " + path + ": " + why; }

// What a resolved target names, for telling two spellings of one file apart: its device
// and inode where it exists, else its folder's real path and its own name.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
  friend bool operator==(const Identity&, const Identity&) = default;
};

Identity identity_of(const Target& t) {
  Identity id;
  struct stat st {};
  if (::stat(t.path.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  const std::size_t slash = t.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
  const std::string name = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
  char real[PATH_MAX];
  id.path = (::realpath(folder.c_str(), real) ? std::string(real) : folder) + "/" + name;
  return id;
}

// Copies the file `from` to the new file `to` with permissions `mode`; 0 or the errno.
int copy_file(const std::string& from, const std::string& to, mode_t mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  int error = out < 0 ? errno : 0;
  std::vector<std::uint8_t> piece(64 * 1024);
  while (error == 0) {
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    piece.resize(static_cast<std::size_t>(n));
    error = write_all(out, piece);
    piece.resize(64 * 1024);
  }
  if (error == 0 && ::fchmod(out, mode) != 0) error = errno;
  if (out >= 0 && ::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  if (error != 0 && out >= 0) ::unlink(to.c_str());
  return error;
}

// Opens a FIFO or device for writing. A FIFO is opened without waiting for a reader; a
// reader that comes within a few seconds is waited for, a FIFO without one is refused.
int open_stream(const std::string& path) {
  constexpr int kTries = 500;  // 10 ms apart
  for (int tries = 0;; ++tries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || tries == kTries) return -1;
    ::usleep(10000);
  }
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a == "-" || b == "-") return false;
  Target ta, tb;
  if (!resolve(a, ta).empty() || !resolve(b, tb).empty()) return false;
  return identity_of(ta) == identity_of(tb);
}

void OutputFiles::add(std::string path, std::vector<std::uint8_t> bytes) {
  outputs_.push_back({std::move(path), std::move(bytes)});
}

std::string OutputFiles::write() {
  struct Pending {
    const Output* output;
    Target target;
    std::string temp;    // Replace: the written temporary file
    std::string backup;  // Replace: the target as it was, kept under another name until the end
    bool renamed = false;
  };
  std::vector<Pending> pending;
  // Puts every target back as it was: a replaced one gets its old file back, a new one
  // goes; temporary files and kept originals go too.
  auto undo = [&](std::string message) {
    for (auto p = pending.rbegin(); p != pending.rend(); ++p) {
      if (p->renamed) {
        if (!p->backup.empty() && calls_.rename(p->backup.c_str(), p->target.path.c_str()) == 0) p->backup.clear();
        else if (p->backup.empty()) ::unlink(p->target.path.c_str());
      }
      if (!p->temp.empty()) ::unlink(p->temp.c_str());
      if (!p->backup.empty()) ::unlink(p->backup.c_str());
    }
    return message;
  };

  for (const Output& o : outputs_) {
    Pending p{&o, {}, {}, {}, false};
    if (o.path == "-") {
      p.target = {Way::Stream, "-", 0};
    } else if (auto why = resolve(o.path, p.target); !why.empty()) {
      return undo(failed(o.path, why));
    }
    pending.push_back(std::move(p));
  }
  // One file named twice (through a symlink, "./", another folder's name) would be
  // written twice and keep only the last picture.
  for (std::size_t i = 0; i < pending.size(); ++i)
    for (std::size_t j = i + 1; j < pending.size(); ++j) {
      if (pending[i].target.path == "-" || pending[j].target.path == "-") continue;
      if (identity_of(pending[i].target) == identity_of(pending[j].target))
        return failed(pending[j].output->path, "the same file as " + pending[i].output->path);
    }
  // Every file first, under its temporary name.
  for (Pending& p : pending) {
    if (p.target.way != Way::Replace) continue;
    std::string temp = p.target.path + ".doz-tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return undo(failed(p.output->path, std::strerror(errno)));
    p.temp = temp;
    int error = ::fchmod(fd, p.target.mode) == 0 ? 0 : errno;
    if (error == 0) error = write_all(fd, p.output->bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return undo(failed(p.output->path, std::strerror(error)));
  }
  // Then what is written straight through.
  for (Pending& p : pending) {
    if (p.target.way != Way::Stream) continue;
    const bool standard_output = p.target.path == "-";
    if (standard_output && std::fflush(stdout) != 0) return undo(failed("standard output", std::strerror(errno)));
    const int fd = standard_output ? 1 : open_stream(p.target.path);
    if (fd < 0) return undo(failed(p.output->path, errno == ENXIO ? "a FIFO that no process reads" : std::strerror(errno)));
    int error = write_all(fd, p.output->bytes);
    if (!standard_output && ::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return undo(failed(standard_output ? "standard output" : p.output->path, std::strerror(error)));
  }
  // The files that exist are kept, as a second name for the same file, until every
  // output has its name; a failure on the way then puts each one back.
  for (Pending& p : pending) {
    if (p.target.way != Way::Replace) continue;
    struct stat st {};
    if (::lstat(p.target.path.c_str(), &st) != 0) continue;  // a new file: nothing to keep
    std::string backup = p.target.path + ".doz-old-XXXXXX";
    const int fd = ::mkstemp(backup.data());
    if (fd < 0) return undo(failed(p.output->path, std::strerror(errno)));
    ::close(fd);
    // The name is ours now; the link takes its place (link does not replace a name).
    // Where the file system has no hard links, a copy is kept instead.
    ::unlink(backup.c_str());
    if (calls_.link(p.target.path.c_str(), backup.c_str()) != 0) {
      if (const int error = copy_file(p.target.path, backup, static_cast<mode_t>(st.st_mode & 07777)); error != 0)
        return undo(failed(p.output->path, std::strerror(error)));
    }
    p.backup = backup;
  }
  // Last, the files take their names.
  for (Pending& p : pending) {
    if (p.target.way != Way::Replace) continue;
    if (calls_.rename(p.temp.c_str(), p.target.path.c_str()) != 0) return undo(failed(p.output->path, std::strerror(errno)));
    p.temp.clear();
    p.renamed = true;
  }
  for (Pending& p : pending)
    if (!p.backup.empty()) ::unlink(p.backup.c_str());
  return {};
}

}  // namespace doz::host
