/*
 * Tests for the file helpers in platform/files.h. Each test builds a scratch tree in a TempDir,
 * with real files, folders, symbolic and hard links, dangling links and FIFOs, and checks how one
 * group of helpers treats each kind of entry. The queries follow links. The removers act on a link
 * itself and not on what it points to. The writers never create anything through a dangling link
 * and never destroy their own source. Each test is self-contained and shares no state with the
 * others, except the one that sets HOME and restores it at its end.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::read_file;
using test_env::TempDir;
using test_env::write_file;

// One entry of each kind, so every query is checked both on a link that resolves and on one that
// does not. A dangling link counts as absent and has no length, while a link to a folder counts as
// a folder.
TEST(Files, QueriesFollowLinksAndTellFoldersFromFiles) {
  TempDir dir;
  write_file(dir / "a.txt", "123456789");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "sub", dir / "sub_link");
  fs::create_symlink(dir / "a.txt", dir / "a_link");
  fs::create_symlink(dir / "missing", dir / "dangling");

  EXPECT_TRUE(path_exists(dir / "a.txt"));
  EXPECT_TRUE(path_exists(dir / "sub"));
  EXPECT_FALSE(path_exists(dir / "missing"));
  EXPECT_FALSE(path_exists(dir / "dangling"));
  EXPECT_FALSE(path_exists(""));

  EXPECT_TRUE(is_folder(dir / "sub"));
  EXPECT_TRUE(is_folder(dir / "sub/"));
  EXPECT_TRUE(is_folder(dir / "sub_link"));
  EXPECT_FALSE(is_folder(dir / "a.txt"));
  EXPECT_FALSE(is_folder(dir / "missing"));

  EXPECT_EQ(file_length(dir / "a.txt"), 9u);
  EXPECT_EQ(file_length(dir / "a_link"), 9u);
  // A folder yields a length of 0, not an empty optional. Only paths that do not resolve give no
  // value.
  EXPECT_EQ(file_length(dir / "sub"), 0u);
  EXPECT_FALSE(file_length(dir / "missing").has_value());
  EXPECT_FALSE(file_length(dir / "dangling").has_value());

  // The base is the resolved TempDir itself, because the temporary folder may lie behind links.
  // The expected results show links followed, doubled and trailing separators dropped, and an
  // empty string for anything that does not resolve.
  const std::string real_dir = resolve_real_path(dir.path());
  EXPECT_EQ(resolve_real_path(dir / "sub_link/../a_link"), real_dir + "/a.txt");
  EXPECT_EQ(resolve_real_path(dir / "sub//"), real_dir + "/sub");
  EXPECT_EQ(resolve_real_path(dir / "dangling"), "");
  EXPECT_EQ(resolve_real_path(""), "");
}

TEST(Files, SameFileComparesIdentityNotSpelling) {
  TempDir dir;
  write_file(dir / "a.mp4", "same bytes");
  write_file(dir / "b.mp4", "same bytes");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "a.mp4", dir / "link.mp4");
  fs::create_hard_link(dir / "a.mp4", dir / "hard.mp4");
  fs::create_symlink(dir / "missing", dir / "dangling");

  EXPECT_TRUE(is_same_file(dir / "a.mp4", dir / "a.mp4"));
  EXPECT_TRUE(is_same_file(dir / "a.mp4", dir / "sub/../a.mp4"));
  EXPECT_TRUE(is_same_file(dir / "a.mp4", dir.path() + "//a.mp4"));
  EXPECT_TRUE(is_same_file(dir / "link.mp4", dir / "a.mp4"));
  // A hard link has its own name and no link to follow, so only a comparison of file identity can
  // match it with a.mp4.
  EXPECT_TRUE(is_same_file(dir / "hard.mp4", dir / "a.mp4"));
  // Equal bytes are not the same file; nothing there is nobody's file.
  EXPECT_FALSE(is_same_file(dir / "a.mp4", dir / "b.mp4"));
  // A missing path is not the same file even as itself, so two unresolvable paths never compare
  // equal.
  EXPECT_FALSE(is_same_file(dir / "missing", dir / "missing"));
  EXPECT_FALSE(is_same_file(dir / "dangling", dir / "missing"));
  EXPECT_FALSE(is_same_file("", ""));
}

TEST(Files, AStampChangesWhenTheFileAtAPathAppearsChangesOrGoes) {
  TempDir dir;
  const std::string path = dir / "clip.mp4";
  EXPECT_FALSE(file_stamp(path).has_value());
  EXPECT_FALSE(file_stamp("").has_value());

  write_file(path, "first");
  const auto first = file_stamp(path);
  ASSERT_TRUE(first.has_value());
  // With nothing changed, two reads must give equal stamps, or every file would look changed.
  EXPECT_EQ(file_stamp(path), first);
  fs::create_symlink(path, dir / "link.mp4");
  // A stamp read through a link describes the target, like the other queries.
  EXPECT_EQ(file_stamp(dir / "link.mp4"), first);  // the file behind the link

  // Written to (a longer content), replaced by another file, gone.
  write_file(path, "first and more");
  const auto written = file_stamp(path);
  EXPECT_NE(written, first);
  // The replacement has the same bytes and length as the file it replaces, so the stamp must
  // differ by more than size for the next check to pass.
  write_file(dir / "other.mp4", "first and more");
  fs::rename(dir / "other.mp4", path);
  EXPECT_NE(file_stamp(path), written);
  fs::remove(path);
  EXPECT_FALSE(file_stamp(path).has_value());
}

TEST(Files, ReadFileBytesTakesRegularFilesOnly) {
  TempDir dir;
  std::string bytes("a\0b\xFF", 4);
  // A NUL and a 0xFF byte at the front, then 100000 patterned bytes. Stopping at a NUL or losing
  // bytes at a buffer edge would both show up as a mismatch.
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i % 251);  // crosses the read buffer
  write_file(dir / "data.bin", bytes);
  write_file(dir / "empty", "");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "data.bin", dir / "link");
  // The FIFO has no writer. Opening it for reading in the usual blocking way would hang the test,
  // so the helper has to refuse it before reading.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  EXPECT_EQ(read_file_bytes(dir / "data.bin"), bytes);
  EXPECT_EQ(read_file_bytes(dir / "link"), bytes);
  EXPECT_EQ(read_file_bytes(dir / "empty"), "");
  EXPECT_TRUE(is_regular_file(dir / "link"));
  for (const std::string& path : {dir / "sub", dir / "missing", dir / "pipe", std::string()}) {
    EXPECT_FALSE(read_file_bytes(path).has_value()) << path;  // the pipe must not block
    EXPECT_FALSE(is_regular_file(path)) << path;
    // Only where nothing exists does the read call the file missing.
    bool missing = path.empty();
    // The flag starts true only for the empty path. That case then shows the read clears the flag
    // instead of leaving it unchanged, and the other cases show it is set only for a name with
    // nothing behind it.
    EXPECT_FALSE(read_file_bytes(path, &missing).has_value()) << path;
    EXPECT_EQ(missing, path == dir / "missing") << path;
  }
  // Starting from true, a successful read of an empty file must clear the flag: empty content is
  // not missing.
  bool missing = true;
  EXPECT_EQ(read_file_bytes(dir / "empty", &missing), "");
  EXPECT_FALSE(missing);
}

TEST(Files, SparseFileReportsItsFullLength) {
  TempDir dir;
  const std::string path = dir / "sparse.bin";
  write_file(path, "");
  // 5ull << 30 is 5368709120 bytes, beyond a 32-bit size. Truncate extends the file without
  // writing data, so the length must come from the file size and not from bytes stored.
  const std::uint64_t five_gb = 5ull << 30;
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(five_gb)), 0);
  EXPECT_EQ(file_length(path), five_gb);
}

TEST(Files, CreateFoldersMakesEveryMissingLevel) {
  TempDir dir;
  EXPECT_TRUE(create_folders(dir / "a/b/c"));
  EXPECT_TRUE(is_folder(dir / "a/b/c"));
  EXPECT_TRUE(create_folders(dir / "a/b/c"));   // already there
  EXPECT_TRUE(create_folders(dir / "x/y/"));    // trailing separator
  EXPECT_TRUE(is_folder(dir / "x/y"));
  write_file(dir / "file", "x");
  // An existing file at the path, or anywhere along it, fails the call instead of counting as a
  // folder that is already there.
  EXPECT_FALSE(create_folders(dir / "file"));   // a file stands there
  EXPECT_FALSE(create_folders(dir / "file/z"));
  EXPECT_FALSE(create_folders(""));
}

TEST(Files, CopyOverwritesOrLeavesTheDestinationAlone) {
  TempDir dir;
  write_file(dir / "src", "new bytes");
  write_file(dir / "dst", "old");
  ::chmod((dir / "src").c_str(), 0640);

  // With the last argument true, an existing destination is kept: the call fails and "old"
  // survives. With false, it is overwritten.
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "dst", true));
  EXPECT_EQ(read_file(dir / "dst"), "old");

  EXPECT_TRUE(copy_file_bytes(dir / "src", dir / "dst", false));
  EXPECT_EQ(read_file(dir / "dst"), "new bytes");

  EXPECT_TRUE(copy_file_bytes(dir / "src", dir / "fresh", true));
  EXPECT_EQ(read_file(dir / "fresh"), "new bytes");
  struct stat st;
  ASSERT_EQ(::stat((dir / "fresh").c_str(), &st), 0);
  // A newly made destination takes the source's permission bits, 0640 here.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A dangling link as destination counts as existing: nothing is created through it.
  fs::create_symlink(dir / "link_target", dir / "dangling");
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "dangling", true));
  // No file was created through the link.
  EXPECT_FALSE(path_exists(dir / "link_target"));
}

TEST(Files, CopyRefusesToDestroyItsOwnSourceAndOtherBadInput) {
  TempDir dir;
  write_file(dir / "src", "precious");
  fs::create_symlink(dir / "src", dir / "alias");
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "src", false));
  // The alias is a link to src. Copying onto it would truncate the source while it is being read,
  // so the identity check has to follow the link.
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "alias", false));
  EXPECT_EQ(read_file(dir / "src"), "precious");

  EXPECT_FALSE(copy_file_bytes(dir / "missing", dir / "out", false));
  // A failed copy leaves no partial destination behind.
  EXPECT_FALSE(path_exists(dir / "out"));
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(copy_file_bytes(dir / "folder", dir / "out", false));
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "folder", false));
  EXPECT_FALSE(copy_file_bytes(dir / "src", dir / "no/such/folder/out", false));
}

TEST(Files, CopyOfALargerFileKeepsEveryByte) {
  TempDir dir;
  std::string bytes;
  // 300000 bytes with the period-251 pattern, so any shifted, dropped or repeated block shows up
  // in the comparison.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
  write_file(dir / "big", bytes);
  ASSERT_TRUE(copy_file_bytes(dir / "big", dir / "copy", false));
  EXPECT_EQ(read_file(dir / "copy"), bytes);
}

TEST(Files, RemoveFileTakesFilesAndLinksButNotFolders) {
  TempDir dir;
  write_file(dir / "target", "x");
  fs::create_symlink(dir / "target", dir / "link");
  fs::create_directory(dir / "folder");
  // Removing the link leaves its target in place, which the next line checks.
  EXPECT_TRUE(remove_file(dir / "link"));
  EXPECT_TRUE(path_exists(dir / "target"));
  EXPECT_TRUE(remove_file(dir / "target"));
  EXPECT_FALSE(path_exists(dir / "target"));
  // A second removal of the same path fails: the call reports whether it removed something.
  EXPECT_FALSE(remove_file(dir / "target"));
  EXPECT_FALSE(remove_file(dir / "folder"));
  EXPECT_TRUE(is_folder(dir / "folder"));
}

TEST(Files, ListingKeepsFileSystemOrderAndReportsLinksAsLinks) {
  TempDir dir;
  write_file(dir / "f.mp4", "");
  fs::create_directory(dir / "d");
  fs::create_directory(dir / ".hidden");
  fs::create_symlink(dir / "d", dir / "dl");
  fs::create_symlink(dir / "f.mp4", dir / "fl");
  ASSERT_EQ(::mkfifo((dir / "p.mp4").c_str(), 0600), 0);
  fs::create_symlink(dir / "p.mp4", dir / "pl");

  const auto entries = list_folder_entries(dir.path());
  // Seven entries: the hidden folder is listed, and "." and ".." are not.
  ASSERT_EQ(entries.size(), 7u);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  std::vector<std::string> expected_order;
  for (const auto& e : fs::directory_iterator(dir.path())) expected_order.push_back(e.path().filename());
  // The expected order is read from the same directory by std::filesystem, so the test stays
  // independent of how the file system orders names.
  EXPECT_EQ(names, expected_order);  // the directory's own order, unsorted

  auto find = [&](const std::string& name) {
    return *std::find_if(entries.begin(), entries.end(), [&](const FolderEntry& e) { return e.name == name; });
  };
  EXPECT_TRUE(find("d").is_folder);
  EXPECT_TRUE(find(".hidden").is_folder);
  EXPECT_FALSE(find("f.mp4").is_folder);
  // is_folder describes the entry itself, so a link to a folder is not a folder. Its target is
  // reported through link_to_folder.
  EXPECT_FALSE(find("dl").is_folder);
  EXPECT_TRUE(find("dl").is_link);
  EXPECT_TRUE(find("dl").link_to_folder);
  EXPECT_TRUE(find("fl").is_link);
  EXPECT_FALSE(find("fl").link_to_folder);
  // Regular files and links to them; never a pipe, a folder or a link to either.
  for (const char* name : {"f.mp4", "fl"}) EXPECT_TRUE(find(name).is_file) << name;
  for (const char* name : {"d", "dl", "p.mp4", "pl"}) EXPECT_FALSE(find(name).is_file) << name;

  // A missing path and a path naming a file both give an empty list, not an error.
  EXPECT_TRUE(list_folder_entries(dir / "missing").empty());
  EXPECT_TRUE(list_folder_entries(dir / "f.mp4").empty());
}

TEST(Files, NamePatterns) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"a.mp4", "*.*", true},       {"noext", "*.*", true},      {".hidden", "*.*", true},
      {"a.mp4", "*", true},         {"a.mp4", "*.mp4", true},    {"A.MP4", "*.mp4", true},
      {"a.mp4", "*.MP4", true},     {"a.mp4.txt", "*.mp4", false}, {"a.mkv", "*.mp4", false},
      {"ab", "a?", true},           {"a", "a?", false},          {"a中", "a?", true},
      {"中文.ts", "??.ts", true},   {"中文.ts", "?.ts", false},  {"x1y", "x*y", true},
      {"xy", "x*y", true},          {"x", "x*y", false},         {"abc", "abc", true},
      {"abcd", "abc", false},       {"", "*", true},              {"a*b", "a*b", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_matches_pattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

TEST(Files, RemoveFolderTreeRemovesLinksNotTheirTargets) {
  TempDir dir;
  fs::create_directories(dir / "tree/a/b");
  write_file(dir / "tree/a/b/file", "x");
  fs::create_directories(dir / "outside");
  write_file(dir / "outside/keep", "keep");
  fs::create_symlink(dir / "outside", dir / "tree/a/link_to_outside");
  // The loop points back at the folder that holds the tree. Following it would reach "outside" and
  // the TempDir itself, so the tree walk must remove links without entering them.
  fs::create_symlink(dir.path(), dir / "tree/loop");  // a loop back up

  EXPECT_TRUE(remove_folder_tree(dir / "tree"));
  EXPECT_FALSE(path_exists(dir / "tree"));
  EXPECT_EQ(read_file(dir / "outside/keep"), "keep");

  // A link to a folder, named with a trailing "/", goes as a link.
  fs::create_symlink(dir / "outside", dir / "link");
  EXPECT_TRUE(remove_folder_tree(dir / "link/"));
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(read_file(dir / "outside/keep"), "keep");

  // A path that never existed counts as removed, so callers can retry without special-casing.
  EXPECT_TRUE(remove_folder_tree(dir / "never_existed"));
}

TEST(Files, RemoveFolderTreeRefusesRootHomeAndRelativePaths) {
  TempDir dir;
  const std::string saved_home = std::getenv("HOME");
  const std::string home = dir / "home/user";
  fs::create_directories(home);
  write_file(home + "/keep", "keep");
  fs::create_symlink(dir / "home", dir / "home_link");
  // HOME is pointed at a scratch folder so the refusal can be tested without touching the real
  // home. The saved value is restored at the end.
  setenv("HOME", home.c_str(), 1);

  for (const std::string& p : {std::string(""), std::string("/"), std::string("//"), std::string("/./"),
                               std::string("/tmp/.."), std::string("relative/folder"), home, home + "/",
                               home + "//", dir / "home", dir / "home/user/../user", dir / "home_link/user",
                               dir.path() /* holds the home folder */}) {
    // Every path here is empty, relative, the root spelled another way, the home folder spelled
    // another way, reached through a link, or a folder that holds home. All must be refused before
    // anything is deleted.
    EXPECT_FALSE(remove_folder_tree(p)) << p;
  }
  EXPECT_EQ(read_file(home + "/keep"), "keep");
  setenv("HOME", saved_home.c_str(), 1);
}

TEST(Files, ReplaceFileContentsPutsTheWholeContentOrLeavesTheOldFile) {
  TempDir dir;
  const std::string target = dir / "setup.bin";
  std::string binary("MZ\0\x01", 4);
  binary += std::string(100000, 'x');
  // The content holds a NUL and is large, and the requested mode 0755 must reach the file.
  ASSERT_TRUE(replace_file_contents(target, binary, 0755));
  EXPECT_EQ(read_file(target), binary);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // Without a mode argument the call still succeeds, and shorter content must not leave the old
  // tail behind.
  ASSERT_TRUE(replace_file_contents(target, "short"));
  EXPECT_EQ(read_file(target), "short");

  // A link is replaced by the file; what it pointed to stays.
  write_file(dir / "elsewhere", "keep me");
  fs::create_symlink(dir / "elsewhere", dir / "link");
  ASSERT_TRUE(replace_file_contents(dir / "link", "new"));
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(read_file(dir / "link"), "new");
  EXPECT_EQ(read_file(dir / "elsewhere"), "keep me");

  // Failures leave the old state and no temporary file behind.
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(replace_file_contents(dir / "folder", "x"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(replace_file_contents(dir / "missing/setup.bin", "x"));
  EXPECT_FALSE(replace_file_contents(dir / "", "x"));
  // The sorted listing must hold exactly these four names, so a temporary file left by any failed
  // call would show up as an extra entry.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "folder", "link", "setup.bin"}));
}

TEST(Files, ANewFileIsMadeOnlyWhereNothingIsAndKnowsWhetherItIsStillThere) {
  TempDir dir;
  write_file(dir / "file", "kept");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  struct Case {
    const char* name;
    NewFile result;
  };
  // A file, a folder and a dangling link all count as taken. A missing parent folder is a failure,
  // not taken.
  for (const Case& c : {Case{"file", NewFile::taken}, Case{"folder", NewFile::taken}, Case{"dangling", NewFile::taken},
                        Case{"no such folder/new", NewFile::failed}, Case{"new", NewFile::created}}) {
    EXPECT_EQ(create_new_file(dir / c.name), c.result) << c.name;
  }
  EXPECT_EQ(read_file(dir / "file"), "kept");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));  // never made through the link
  // The new file is created empty.
  EXPECT_EQ(file_length(dir / "new"), 0u);

  // Kept open, the made file is told from one that took its place, even one that got
  // the same inode number.
  MadeFile made;
  ASSERT_EQ(create_new_file(dir / "out", &made), NewFile::created);
  // Writing through the path changes the same file, so the MadeFile still finds its own file
  // there.
  write_file(dir / "out", "written by the maker's converter");
  EXPECT_TRUE(made.is_at_path());
  fs::remove(dir / "out");
  // After the remove, a different file stands at the path. is_at_path must notice this, and
  // remove_if_at_path must then leave that file alone.
  write_file(dir / "out", "another program's");
  EXPECT_FALSE(made.is_at_path());
  EXPECT_FALSE(made.remove_if_at_path());
  EXPECT_EQ(read_file(dir / "out"), "another program's");

  MadeFile again;
  ASSERT_EQ(create_new_file(dir / "again", &again), NewFile::created);
  // When the made file is still at its path, remove_if_at_path removes it and reports success.
  EXPECT_TRUE(again.remove_if_at_path());
  EXPECT_FALSE(fs::exists(dir / "again"));
}
