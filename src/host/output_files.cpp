// Writing outputs: symlinks resolved by hand, temporary files made with mkstemp beside
// their target (so a planted name cannot redirect the write), renames at the end.
#include "host/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

void OutputFiles::add(std::string path, std::vector<std::uint8_t> bytes) {
  outputs_.push_back({std::move(path), std::move(bytes)});
}

std::string OutputFiles::write() {
  struct Pending {
    const Output* output;
    Target target;
    std::string temp;  // Replace: the written temporary file
  };
  std::vector<Pending> pending;
  std::vector<std::string> renamed;  // targets this call already replaced
  auto undo = [&](std::string message) {
    for (const Pending& p : pending)
      if (!p.temp.empty()) ::unlink(p.temp.c_str());
    for (const std::string& r : renamed) ::unlink(r.c_str());
    return message;
  };

  for (const Output& o : outputs_) {
    Pending p{&o, {}, {}};
    if (o.path == "-") {
      p.target = {Way::Stream, "-", 0};
    } else if (auto why = resolve(o.path, p.target); !why.empty()) {
      return undo(failed(o.path, why));
    }
    pending.push_back(std::move(p));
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
    const int fd = standard_output ? 1 : ::open(p.target.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return undo(failed(p.output->path, std::strerror(errno)));
    int error = write_all(fd, p.output->bytes);
    if (!standard_output && ::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return undo(failed(standard_output ? "standard output" : p.output->path, std::strerror(error)));
  }
  // Last, the files take their names.
  for (Pending& p : pending) {
    if (p.target.way != Way::Replace) continue;
    if (::rename(p.temp.c_str(), p.target.path.c_str()) != 0) return undo(failed(p.output->path, std::strerror(errno)));
    p.temp.clear();
    renamed.push_back(p.target.path);
  }
  return {};
}

}  // namespace doz::host
