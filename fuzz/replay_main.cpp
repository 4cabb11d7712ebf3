// A plain driver for the fuzz targets, for builds without libFuzzer: runs the target
// once on every file named or found in the directories named, so that the committed
// corpus is a regression test of the normal and sanitizer builds. A first argument
// --part=K/N runs only the K-th of N shares of the files (in name order), so that a slow
// corpus can replay as several tests side by side.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  unsigned part = 1, parts = 1;
  int first = 1;
  if (argc > 1 && std::sscanf(argv[1], "--part=%u/%u", &part, &parts) == 2) {
    if (parts == 0 || part == 0 || part > parts) {
      std::fprintf(stderr, "--part=K/N needs 1 <= K <= N\n");
      return 2;
    }
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::filesystem::path> share;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (i % parts == part - 1) share.push_back(files[i]);
  files = share;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs ran\n", files.size());
  return files.empty() ? 1 : 0;
}
