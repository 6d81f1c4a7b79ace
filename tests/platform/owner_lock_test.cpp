// The owner lock: held while its process lives (however it ends), by no program that
// process started, and the tag that names the process.

#include "platform/owner_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_env.h"

extern char** environ;

namespace fs = std::filesystem;
using test_env::TempDir;

namespace {

bool is_tag(const std::string& tag) {
  const std::size_t dash = tag.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == tag.size()) return false;
  return tag.find_first_not_of("0123456789-") == std::string::npos && tag.find('-', dash + 1) == std::string::npos;
}

// Reads one pid_t from `fd`; 0 when none came.
pid_t read_pid(int fd) {
  pid_t pid = 0;
  return ::read(fd, &pid, sizeof pid) == sizeof pid ? pid : 0;
}

}  // namespace

TEST(OwnerLock, IsHeldWhileItsProcessLivesAndFreeOnceItIsKilledThoughAProgramItStartedRuns) {
  TempDir dir;
  const std::string path = dir / "work_copy1-2.lock";
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    // The owner: holds the lock, starts a program that outlives it, reports its id.
    OwnerLock lock = OwnerLock::hold(path);
    char sleep_path[] = "/bin/sleep", seconds[] = "30";
    char* argv[] = {sleep_path, seconds, nullptr};
    pid_t sleeper = 0;
    if (!lock.held() || posix_spawn(&sleeper, sleep_path, nullptr, nullptr, argv, environ) != 0) std::_Exit(1);
    if (::write(pipe_fds[1], &sleeper, sizeof sleeper) != sizeof sleeper) std::_Exit(1);
    for (;;) ::pause();
  }
  ::close(pipe_fds[1]);
  const pid_t sleeper = read_pid(pipe_fds[0]);
  ::close(pipe_fds[0]);
  ASSERT_NE(sleeper, 0);

  // Held by the owner: not free, to another process or to a second lock of this one.
  EXPECT_FALSE(OwnerLock::take_if_free(path).held());
  EXPECT_TRUE(fs::exists(path));

  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  ASSERT_EQ(::kill(sleeper, 0), 0);  // the program it started still runs
  OwnerLock taken = OwnerLock::take_if_free(path);
  EXPECT_TRUE(taken.held());
  // Taken, it is no one else's.
  EXPECT_FALSE(OwnerLock::take_if_free(path).held());
  taken.remove_file_and_release();
  EXPECT_FALSE(taken.held());
  EXPECT_FALSE(fs::exists(path));
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
}

TEST(OwnerLock, HoldMakesTheFileAndTakeNeedsOneThatIsThere) {
  TempDir dir;
  const std::string path = dir / "work.lock";
  EXPECT_FALSE(OwnerLock::take_if_free(path).held());  // nothing there
  EXPECT_FALSE(fs::exists(path));

  OwnerLock lock = OwnerLock::hold(path);
  ASSERT_TRUE(lock.held());
  EXPECT_EQ(lock.path(), path);
  EXPECT_TRUE(fs::exists(path));
  // Moved, it stays held; released, it is free and its file stays.
  OwnerLock moved = std::move(lock);
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(OwnerLock::take_if_free(path).held());
  moved.release();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(OwnerLock::take_if_free(path).held());

  // A link is never followed: neither held nor taken through.
  fs::create_symlink(dir / "target.lock", dir / "link.lock");
  EXPECT_FALSE(OwnerLock::hold(dir / "link.lock").held());
  EXPECT_FALSE(fs::exists(dir / "target.lock"));
  test_env::write_file(dir / "target.lock", "");
  EXPECT_FALSE(OwnerLock::take_if_free(dir / "link.lock").held());
}

TEST(OwnerLock, TheTagNamesTheProcessAndAForkedChildGetsItsOwn) {
  const std::string tag = process_owner_tag();
  EXPECT_TRUE(is_tag(tag)) << tag;
  EXPECT_TRUE(tag.starts_with(std::to_string(::getpid()) + "-")) << tag;
  EXPECT_EQ(process_owner_tag(), tag);

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string own = process_owner_tag();
    std::_Exit(::write(pipe_fds[1], own.data(), own.size()) == static_cast<ssize_t>(own.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  char buffer[64] = {};
  const ssize_t length = ::read(pipe_fds[0], buffer, sizeof buffer);
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  const std::string child_tag(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  EXPECT_TRUE(is_tag(child_tag)) << child_tag;
  EXPECT_TRUE(child_tag.starts_with(std::to_string(child) + "-")) << child_tag;
}
