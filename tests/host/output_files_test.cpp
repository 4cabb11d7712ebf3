// The outputs of one run are written all or none: whatever step fails, every target is
// left as it was, and two spellings of one file are refused before anything is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/output_files.h"

namespace doz::host {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a test that needs to know whether a
// file exists asks fs::exists instead.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next line runs.
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char name[] = "/tmp/doz-outputs-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Every name in the folder, so that a left temporary or kept file shows.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting lets the tests compare the names with a
    // written list.
    std::sort(n.begin(), n.end());
    return n;
  }
  fs::path dir_;
};

// The rename of the second output fails, once the first has its new bytes: the first
// used to be deleted by the undo, so the user's old keep.png was lost.
int rename_calls = 0;
// Counted from 1, so 0 makes no call fail.
int fail_at_rename = 0;
int failing_rename(const char* from, const char* to) {
  // Just one call fails. Later renames, including those an undo may need, reach the real function.
  if (++rename_calls == fail_at_rename) {
    errno = EPERM;
    return -1;
  }
  return ::rename(from, to);
}
// EPERM is what Linux answers on a file system without hard links, so this drives the way that has
// to keep the old file by other means.
int failing_link(const char*, const char*) {
  errno = EPERM;
  return -1;
}

// Six rounds: each of the first three renames fails, with and without hard links. The middle
// output has no old file, so leaving it as it was means that it must not exist afterwards.
TEST_F(OutputFilesTest, AFailedRenameLeavesEveryTargetAsItWas) {
  for (const bool links : {true, false}) {
    for (int failing = 1; failing <= 3; ++failing) {
      SCOPED_TRACE(std::string(links ? "hard links" : "copies") + ", rename " + std::to_string(failing) + " fails");
      // Each round sets up the same start again, so that a fault in one cannot pass into the next.
      put(dir_ / "keep.png", "old png");
      put(dir_ / "locked.pbm", "old pbm");
      fs::remove(dir_ / "new.raw");
      rename_calls = 0;
      fail_at_rename = failing;
      OutputFiles::FileCalls calls;
      calls.rename = failing_rename;
      if (!links) calls.link = failing_link;
      OutputFiles files(calls);
      files.add((dir_ / "keep.png").string(), bytes("new png"));
      files.add((dir_ / "new.raw").string(), bytes("new raw"));
      files.add((dir_ / "locked.pbm").string(), bytes("new pbm"));
      EXPECT_NE(files.write().find("cannot write "), std::string::npos);
      EXPECT_EQ(contents(dir_ / "keep.png"), "old png");
      EXPECT_EQ(contents(dir_ / "locked.pbm"), "old pbm");
      EXPECT_FALSE(fs::exists(dir_ / "new.raw"));
      // The exact list also catches a temporary or a kept old file that the undo forgot.
      EXPECT_EQ(names(), (std::vector<std::string>{"keep.png", "locked.pbm"}));
    }
  }
}

// One target exists and one is new, so both replacing and creating are covered. An empty string
// from write means success.
TEST_F(OutputFilesTest, ASucceededWriteLeavesNoKeptOldFileBehind) {
  put(dir_ / "a.png", "old");
  OutputFiles files;
  files.add((dir_ / "a.png").string(), bytes("new"));
  files.add((dir_ / "b.pbm").string(), bytes("pbm"));
  EXPECT_EQ(files.write(), "");
  EXPECT_EQ(contents(dir_ / "a.png"), "new");
  EXPECT_EQ(contents(dir_ / "b.pbm"), "pbm");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.pbm"}));
}

TEST_F(OutputFilesTest, OneFileNamedTwiceIsRefusedWhateverTheSpelling) {
  put(dir_ / "a.png", "old");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("a.png", dir_ / "link.png");
  // A hard link is a second name for the same file, which no comparison of resolved paths can
  // show.
  fs::create_hard_link(dir_ / "a.png", dir_ / "hard.png");
  // The link's target does not exist yet, so in the last two pairs there is no file to compare and
  // the answer has to come from the paths.
  fs::create_symlink("fresh.png", dir_ / "dangling.png");
  const std::string a = (dir_ / "a.png").string();
  const std::pair<std::string, std::string> same[] = {
      {a, (dir_ / "." / "a.png").string()},
      {a, (dir_ / "sub" / ".." / "a.png").string()},
      {a, (dir_ / "link.png").string()},
      {a, (dir_ / "hard.png").string()},
      {(dir_ / "fresh.png").string(), (dir_ / "sub" / ".." / "fresh.png").string()},
      {(dir_ / "fresh.png").string(), (dir_ / "dangling.png").string()},
  };
  for (const auto& [first, second] : same) {
    SCOPED_TRACE(first + " and " + second);
    EXPECT_TRUE(same_file(first, second));
    OutputFiles files;
    files.add(first, bytes("png"));
    files.add(second, bytes("pbm"));
    // The message names the later output first, then the one it collides with, both as they were
    // spelled in add.
    EXPECT_EQ(files.write(), "cannot write " + second + ": the same file as " + first);
    EXPECT_EQ(contents(dir_ / "a.png"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "fresh.png"));
  }
  // The same last name in another folder is a different file, and "-" does not match a path
  // either.
  EXPECT_FALSE(same_file(a, (dir_ / "sub" / "a.png").string()));
  EXPECT_FALSE(same_file(a, "-"));
}

// Opening a FIFO for writing normally blocks until some process opens it for reading, so a plain
// open would hang this test. The good output is added first, to show that the refusal of the
// second leaves it with its old bytes.
TEST_F(OutputFilesTest, AFifoThatNoProcessReadsIsRefusedNotWaitedOn) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.pbm").c_str(), 0600), 0);
  put(dir_ / "keep.png", "old");
  OutputFiles files;
  files.add((dir_ / "keep.png").string(), bytes("new"));
  files.add((dir_ / "pipe.pbm").string(), bytes("pbm"));
  EXPECT_EQ(files.write(), "cannot write " + (dir_ / "pipe.pbm").string() + ": a FIFO that no process reads");
  EXPECT_EQ(contents(dir_ / "keep.png"), "old");
}

}  // namespace
}  // namespace doz::host
