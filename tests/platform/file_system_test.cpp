// Modification times and whole-file reads, in a temporary directory.

#include "platform/file_system.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temporary_directory.hpp"

namespace varno::platform {
namespace {

namespace fs = std::filesystem;

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "dir");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(root_ / "a.toml") << "a = 1\n";
  }

  std::string path(const char* name) const { return (root_ / name).native(); }

  test_support::TemporaryDirectory directory_{"varno-file-system"};
  // Refers into directory_, so it must stay declared after it: members are initialised in
  // declaration order.
  const fs::path& root_ = directory_.path();
};

TEST_F(FileSystem, ModifiedTimeFollowsTheFile) {
  const std::string file = path("a.toml");
  // The first entry is the access time and the second the modification time. Only the second
  // changes below, so the new result must come from it.
  struct timespec times[2] = {{1'000'000, 5}, {1'000'000, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(file_modified_time(file), (FileTime{1'000'000, 5}));
  times[1] = {1'000'001, 0};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(file_modified_time(file), (FileTime{1'000'001, 0}));
  EXPECT_EQ(directory_modified_time(file), std::nullopt);
  EXPECT_NE(directory_modified_time(path("dir")), std::nullopt);

  EXPECT_EQ(file_modified_time(path("missing.toml")), std::nullopt);
  // The name holds a NUL byte after a.toml. Passed on as a C string it would be cut to the
  // existing file, so it has to be rejected first.
  EXPECT_EQ(file_modified_time(file + std::string("\0x", 2)), std::nullopt);
}

TEST_F(FileSystem, ReadsOnlyRegularFiles) {
  using Status = FileContent::Status;
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink(root_ / "a.toml", root_ / "link");
  fs::create_symlink(root_ / "missing", root_ / "dangling");

  // Reading follows the symlink, and the time reported is that of the target.
  const auto read = read_regular_file(path("link"));
  EXPECT_EQ(read.status, Status::Read);
  EXPECT_EQ(read.text, "a = 1\n");
  EXPECT_EQ(read.modified, file_modified_time(path("a.toml")));

  // A FIFO without a writer would block a plain open for ever.
  ::alarm(20);
  // If the open blocks after all, the alarm kills the process after 20 seconds instead of leaving
  // the run hanging.
  EXPECT_EQ(read_regular_file(path("fifo")).status, Status::Absent);
  ::alarm(0);
  // Absent covers more than missing files: directories, dangling links, devices, names with a NUL
  // and a name beyond the system's length limit.
  for (const std::string& absent :
       {path("dir"), path("dangling"), path("missing"), std::string("/dev/null"),
        path("a.toml") + std::string("\0x", 2), "/" + std::string(5000, 'a')}) {
    EXPECT_EQ(read_regular_file(absent).status, Status::Absent) << absent;
  }
}

TEST_F(FileSystem, ReadFailureIsTheSystemError) {
  // On Linux this counts as a regular file and opens normally, but reading at address 0, which is
  // unmapped, fails with EIO.
  fs::create_symlink("/proc/self/mem", root_ / "mem");
  const auto read = read_regular_file(path("mem"));
  EXPECT_EQ(read.status, FileContent::Status::Unreadable);
  EXPECT_EQ(read.error, EIO);
  EXPECT_EQ(system_error_text(read.error), "Input/output error");
}

}  // namespace
}  // namespace varno::platform
