#include "platform/owner_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>

namespace {

// True when `path` names, without following a link, the file open at `fd`.
bool names_open_file(const std::string& path, int fd) {
  struct stat open_file, at_path;
  if (::fstat(fd, &open_file) != 0 || ::lstat(path.c_str(), &at_path) != 0) return false;
  return open_file.st_dev == at_path.st_dev && open_file.st_ino == at_path.st_ino;
}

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

OwnerLock::~OwnerLock() { release(); }

OwnerLock::OwnerLock(OwnerLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

OwnerLock OwnerLock::hold(const std::string& path) {
  OwnerLock lock;
  if (path.empty()) return lock;
  for (int attempt = 0; attempt < hold_attempts; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return lock;
    // Someone who found the new file free before this lock may remove it meanwhile:
    // then the lock is on a file no longer there, and the file is made again.
    if (lock_descriptor(fd, LOCK_EX) == 0 && names_open_file(path, fd)) {
      lock.fd_ = fd;
      lock.path_ = path;
      return lock;
    }
    ::close(fd);
  }
  return lock;
}

OwnerLock OwnerLock::take_if_free(const std::string& path) {
  OwnerLock lock;
  if (path.empty()) return lock;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return lock;
  if (lock_descriptor(fd, LOCK_EX | LOCK_NB) != 0 || !names_open_file(path, fd)) {
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  lock.path_ = path;
  return lock;
}

void OwnerLock::remove_file_and_release() {
  if (fd_ >= 0 && names_open_file(path_, fd_)) ::unlink(path_.c_str());
  release();
}

void OwnerLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}
