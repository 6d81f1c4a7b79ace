#include "platform/owner_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

int lock_descriptor(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Gives up on a file that is removed again and again before it can be locked.
constexpr int hold_attempts = 100;

}  // namespace

std::string process_owner_tag() {
  static std::mutex mutex;
  static pid_t owner = 0;
  static std::string tag;
  std::lock_guard lock(mutex);
  const pid_t pid = ::getpid();
  if (owner != pid) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    tag = std::to_string(pid) + "-" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    owner = pid;
  }
  return tag;
}

OwnerLock OwnerLock::lock_open_file(int fd, const std::string& path, int operation) {
  OwnerLock lock;
  lock.file_.fd_ = fd;
  lock.file_.path_ = path;
  if (lock_descriptor(fd, operation) != 0 || !lock.file_.is_at_path()) lock.release();
  return lock;
}

OwnerLock OwnerLock::hold(const std::string& path) {
  if (path.empty()) return {};
  for (int attempt = 0; attempt < hold_attempts; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return {};
    // Someone who found the new file free before this lock may remove it meanwhile:
    // then the lock is on a file no longer there, and the file is made again.
    OwnerLock lock = lock_open_file(fd, path, LOCK_EX);
    if (lock.held()) return lock;
  }
  return {};
}

OwnerLock OwnerLock::take_if_free(const std::string& path) {
  if (path.empty()) return {};
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  return lock_open_file(fd, path, LOCK_EX | LOCK_NB);
}

void OwnerLock::remove_file_and_release() {
  file_.remove_if_at_path();
  release();
}

void OwnerLock::release() { file_.close(); }
