// The files one run of `doz run` writes, written all or none: a file is never left
// half written, and a run that fails to write one of its outputs leaves none of them.
// Called by app/main.cpp and by the write_* helpers of host/picture.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace doz::host {

class OutputFiles {
 public:
  // An output: `path` "-" is standard output.
  void add(std::string path, std::vector<std::uint8_t> bytes);

  // Writes every output. A regular file or a new path is written whole under a
  // temporary name beside it and renamed over it once every output was written; a
  // symlink is followed to its target, which is written the same way; a FIFO, a device
  // or "-" is written straight through. Returns "" or the first failure, "cannot write
  // PATH: why"; after a failure no file written by this call remains.
  std::string write();

 private:
  struct Output {
    std::string path;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Output> outputs_;
};

}  // namespace doz::host
