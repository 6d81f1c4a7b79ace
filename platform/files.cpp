/*
 * Wraps POSIX calls and std::filesystem so that callers get plain true/false or optional results.
 * Path queries use stat, which follows links, while list_folder_entries looks through a link only
 * to fill link_to_folder and is_file. Writes go through copy_file_bytes, which truncates only
 * after checking that the destination is another file, or through replace_file_contents, which
 * writes a hidden temporary file and renames it. MadeFile keeps a created file's descriptor so
 * that later checks can compare device and inode numbers.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool path_exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool is_folder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error code from create_directories is ignored and is_folder gives the answer, so a folder
// that already exists counts as success and a file in the way counts as failure.
bool create_folders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  return is_folder(path);
}

namespace {

// Writes all of `size` bytes from `data`; false on an error.
bool write_all(int fd, const char* data, size_t size) {
  // write may take fewer bytes than asked, so the loop moves on by each count; only EINTR is
  // retried.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies everything from `in` (at its start) to `out`: in-kernel when the file
// systems allow it, else through a buffer.
bool copy_descriptor(int in, int out) {
  // copy_file_range without offsets moves both file positions forward, so the read loop goes on
  // exactly where the kernel copy stopped; a return of 0 means the source is used up.
  bool kernel_copy = true;
  for (;;) {
    if (kernel_copy) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
      if (n > 0) continue;
      if (n == 0) return true;
      if (errno == EINTR) continue;
      // These errors mean the in-kernel copy cannot serve this pair of files; any other error is
      // an I/O failure.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM) {
        return false;
      }
      kernel_copy = false;  // nothing was copied by the failed call: go on by hand
      continue;
    }
    char buffer[1 << 16];
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!write_all(out, buffer, static_cast<size_t>(n))) return false;
  }
}

}  // namespace

bool copy_file_bytes(const std::string& source, const std::string& destination, bool fail_if_exists) {
  if (source.empty() || destination.empty()) return false;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat in_st;
  // Only a regular source is copied, so a folder, pipe or device fails before the destination is
  // opened.
  if (::fstat(in, &in_st) != 0 || !S_ISREG(in_st.st_mode)) {
    ::close(in);
    return false;
  }
  // No O_TRUNC here: the destination is emptied only once it is known not to be
  // the source itself.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0);
  // An existing destination keeps its own mode, because open sets the mode only when it creates
  // the file.
  const int out = ::open(destination.c_str(), flags, in_st.st_mode & 07777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  struct stat out_st;
  // The same device and inode means the destination is the source under another name; truncating
  // it would destroy the source.
  if (::fstat(out, &out_st) != 0 || !S_ISREG(out_st.st_mode) ||
      (out_st.st_dev == in_st.st_dev && out_st.st_ino == in_st.st_ino)) {
    ::close(in);
    ::close(out);
    return false;
  }
  bool ok = ::ftruncate(out, 0) == 0 && copy_descriptor(in, out);
  ::close(in);
  // A failed close of the output counts as a failed copy, since delayed write errors can show up
  // there.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(destination.c_str());  // never leave a partial copy behind
  return ok;
}

NewFile create_new_file(const std::string& path, MadeFile* made, unsigned mode) {
  if (path.empty()) return NewFile::failed;
  int fd;
  do {
    // With O_EXCL, anything at the path, even a dangling link, gives EEXIST and so taken.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EEXIST ? NewFile::taken : NewFile::failed;
  // Any file the MadeFile already held is closed first, so it never owns two descriptors.
  if (made) {
    made->close();
    made->fd_ = fd;
    made->path_ = path;
  } else {
    ::close(fd);
  }
  return NewFile::created;
}

MadeFile::~MadeFile() { close(); }

// The moved-from object gets -1, so its destructor closes nothing.
MadeFile::MadeFile(MadeFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

MadeFile& MadeFile::operator=(MadeFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

// fstat on the open descriptor still works after a rename or unlink, and lstat reports a link put
// at the path as the link itself, so a link never matches.
bool MadeFile::is_at_path() const {
  struct stat made, at_path;
  if (fd_ < 0 || ::fstat(fd_, &made) != 0 || ::lstat(path_.c_str(), &at_path) != 0) return false;
  return made.st_dev == at_path.st_dev && made.st_ino == at_path.st_ino;
}

bool MadeFile::remove_if_at_path() { return is_at_path() && ::unlink(path_.c_str()) == 0; }

void MadeFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool remove_file(const std::string& path) {
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

// An entry that exists but is not a regular file gives 0, not nothing, so callers can tell it from
// a missing path.
std::optional<std::uint64_t> file_length(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_same_file(const std::string& a, const std::string& b) {
  struct stat st_a, st_b;
  if (a.empty() || b.empty() || ::stat(a.c_str(), &st_a) != 0 || ::stat(b.c_str(), &st_b) != 0) return false;
  return st_a.st_dev == st_b.st_dev && st_a.st_ino == st_b.st_ino;
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  // For example, tv_sec 2 with tv_nsec 500 gives 2000000500.
  const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::optional<std::string> read_file_bytes(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  if (path.empty()) return std::nullopt;
  // Non-blocking, so that opening a named pipe cannot hang; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    return std::nullopt;
  }
  struct stat st;
  // The size from fstat only reserves memory; the loop reads to the end of the file, whatever its
  // length is by then.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool replace_file_contents(const std::string& path, std::string_view bytes, unsigned mode) {
  const auto slash = path.find_last_of('/');
  // For example, "a.txt" gives ".", "/a.txt" gives "/" and "dir/a.txt" gives "dir"; a path ending
  // in "/" has an empty name and is refused.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return false;
  // The temporary file sits in the same folder, so the rename stays on one file system and swaps
  // the file in one step.
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file with mode 0600; fchmod then sets `mode` exactly, without the umask.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && write_all(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

std::string resolve_real_path(const std::string& path) {
  if (path.empty()) return {};
  // With a null buffer, realpath allocates the result with malloc, so it is freed after the copy.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  std::free(real);
  return result;
}

std::vector<FolderEntry> list_folder_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (folder.empty()) return entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    unsigned char type = d->d_type;
    // Some file systems report DT_UNKNOWN; any other kind of entry becomes DT_FIFO, which sets
    // none of the flags.
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(dir_fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
      }
    }
    entry.is_folder = type == DT_DIR;
    entry.is_link = type == DT_LNK;
    entry.is_file = type == DT_REG;
    if (entry.is_link) {
      struct stat st;
      // A dangling link leaves link_to_folder and is_file false.
      const bool target = ::fstatat(dir_fd, d->d_name, &st, 0) == 0;
      entry.link_to_folder = target && S_ISDIR(st.st_mode);
      entry.is_file = target && S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

namespace {

// Length of the UTF-8 sequence that starts with byte `b` (1 for a stray byte).
size_t utf8_sequence_length(unsigned char b) {
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xC0 && b < 0xE0) return 2;
  return 1;
}

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// On a run of "*", every split point is tried, one whole UTF-8 sequence at a time, including the
// end of the name. For "a*c" against "abc", the split at "bc" fails and the split at "c" matches.
bool match_from(const std::string& name, size_t n, const std::string& pattern, size_t p) {
  while (p < pattern.size()) {
    const char pc = pattern[p];
    if (pc == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      for (size_t start = n; start <= name.size();
           start += start < name.size() ? utf8_sequence_length(static_cast<unsigned char>(name[start])) : 1) {
        if (match_from(name, start, pattern, p)) return true;
      }
      return false;
    }
    if (n >= name.size()) return false;
    if (pc == '?') {
      n += utf8_sequence_length(static_cast<unsigned char>(name[n]));
      // A cut-off sequence at the end runs past name.size(), so "?" does not match part of a
      // character.
      if (n > name.size()) return false;
      ++p;
      continue;
    }
    // Only ASCII letters are folded; every other byte, including each byte of a multibyte
    // sequence, must be equal.
    if (fold_ascii(pc) != fold_ascii(name[n])) return false;
    ++n;
    ++p;
  }
  return n == name.size();
}

}  // namespace

bool name_matches_pattern(const std::string& name, const std::string& pattern) {
  // This test is needed because the matcher on its own would not let "*.*" match a name without a
  // dot.
  if (pattern == "*.*" || pattern == "*") return true;
  return match_from(name, 0, pattern, 0);
}

namespace {

// `path` without "." and ".." parts, doubled separators and a trailing "/".
std::string normal_form(const fs::path& path) {
  // lexically_normal keeps a trailing separator, hence the loop; stopping at size 1 keeps "/"
  // itself.
  std::string s = path.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// True when removing `candidate` (a normal absolute path) would take the root
// folder or the home folder `home` (normal form) with it.
bool covers_protected_folder(const std::string& candidate, const std::string& home) {
  if (candidate == "/") return true;
  if (home.empty() || home == "/") return false;
  // With home "/home/u", the candidate "/home" is caught because home starts with "/home/". The
  // candidate "/home/u2" is not, because the added "/" blocks matches on part of a name.
  return home == candidate || home.compare(0, candidate.size() + 1, candidate + "/") == 0;
}

}  // namespace

bool remove_folder_tree(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  // The trailing "/" must go: "link/" would name the link's target.
  const std::string target = normal_form(path);
  std::string home;
  // HOME counts only when it is absolute; otherwise only the root is protected.
  if (const char* h = std::getenv("HOME"); h && *h == '/') home = normal_form(h);
  if (covers_protected_folder(target, home)) return false;
  // The same test on the real location: the folders above the last part may be links.
  std::error_code ec;
  // The existing part of the parent is resolved through links, so "/tmp/lnk/u", with lnk pointing
  // to "/home", is caught. The last part stays unresolved, so a link named by `path` is judged and
  // removed as a link.
  const fs::path parent = fs::weakly_canonical(fs::path(target).parent_path(), ec);
  if (ec) return false;
  std::string real_home = home;
  if (!home.empty()) {
    const fs::path h = fs::weakly_canonical(home, ec);
    if (!ec) real_home = normal_form(h);
  }
  if (covers_protected_folder(normal_form(parent / fs::path(target).filename()), real_home)) return false;
  // The error from remove_all is ignored; success is judged afterwards by lstat, so a path that
  // was already gone counts as removed.
  fs::remove_all(fs::path(target), ec);
  struct stat st;
  return ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
}
