#pragma once
// Which running process owns a set of files: the owner holds a lock (flock) on a file
// of its own for as long as it lives. The kernel releases the lock however the process
// ends, also when it is killed outright, so a lock that can be taken belongs to no
// process that is still running.
//
// The lock is taken on an open file, never inherited by a program the process starts
// (the descriptor is close-on-exec). Two locks of one process on one file exclude each
// other as two processes' would.

#include <string>

#include "platform/files.h"

// A text that names this process among all processes that run now or ran before on
// this machine: its id and the time (milliseconds since 1970) it was first asked for,
// "4711-1718000000123". Letters, digits and "-" only. A child made by fork gets a text
// of its own. Thread-safe.
std::string process_owner_tag();

// A lock held on a file, released when the object goes (or by `release`).
class OwnerLock {
 public:
  // Creates the file at `path` (or opens the one there) and locks it, waiting while
  // someone else holds it. When the file was removed or replaced before the lock was
  // taken, it starts again, so that `path` names the locked file on return. Not held
  // when the file cannot be made or locked (a link at `path` is never followed).
  static OwnerLock hold(const std::string& path);

  // Locks the file already at `path` when nobody holds it and it is still the file at
  // `path` once locked; not held otherwise (held elsewhere, missing, a link).
  static OwnerLock take_if_free(const std::string& path);

  bool held() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }

  // Removes the file at `path` while the lock is still held, when it is still the
  // locked file, then releases the lock.
  void remove_file_and_release();

  // Releases the lock; the file stays.
  void release();

 private:
  // Locks the file open at `fd` (flock's `operation`) and keeps it when `path` still
  // names it then; closes it otherwise.
  static OwnerLock lock_open_file(int fd, const std::string& path, int operation);

  MadeFile file_;  // open while the lock is held; closing it releases the lock
};
