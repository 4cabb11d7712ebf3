// The files one run of `doz run` writes, written all or none: a file is never left
// half written, and a run that fails to write one of its outputs leaves none of them.
// Called by app/main.cpp and by the write_* helpers of host/picture.h.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace doz::host {

// Whether two output names reach one file: the same name, or another spelling of it
// ("./a.png", a symlink, a hard link), told by device and inode where the file exists
// and by its folder's real path where it does not. "-" is only itself.
bool same_file(const std::string& a, const std::string& b);

class OutputFiles {
 public:
  // The calls that put files in place; tests put failing ones in their stead.
  struct FileCalls {
    int (*rename)(const char* from, const char* to) = ::rename;
    int (*link)(const char* existing, const char* new_name) = ::link;
  };
  OutputFiles() = default;
  explicit OutputFiles(FileCalls calls) : calls_(calls) {}

  // An output: `path` "-" is standard output.
  void add(std::string path, std::vector<std::uint8_t> bytes);

  // Writes every output. A regular file or a new path is written whole under a
  // temporary name beside it and renamed over it once every output was written; a
  // symlink is followed to its target, which is written the same way; a FIFO, a device
  // or "-" is written straight through (a FIFO only when a process reads it). Two
  // names of one file are refused. Returns "" or the first failure, "cannot write
  // PATH: why"; after a failure every file is as it was before the call: the files it
  // replaced have their old bytes again and the files it made are gone.
  std::string write();

 private:
  struct Output {
    std::string path;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Output> outputs_;
  FileCalls calls_;
};

}  // namespace doz::host
