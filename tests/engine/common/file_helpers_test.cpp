/*
 * Tests the path and folder helpers on a real temporary folder: how a path splits into parent,
 * name and extension, which extensions count as video, and how folders are made, listed and
 * checked. It also covers how files are copied, sized, deleted or moved to the trash. Expected
 * listings are rebuilt from std::filesystem's own directory order, so no check depends on how the
 * file system sorts entries. The trash checks read the Trash folder under XDG_DATA_HOME, which the
 * test main points at a temporary home. The last tests install a counting UI event pump and remove
 * it again.
 */
#include "engine/common/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/event_pump.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using test_env::read_file;
using test_env::TempDir;
using test_env::write_file;

namespace {

// The real folders directly inside `folder`, in the file system's order.
std::vector<std::string> folders_in_order(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    // is_directory follows links, so without the is_symlink test a link to a folder would be
    // listed too; the expectations below rely on links being left out.
    if (e.is_directory() && !e.is_symlink()) names.push_back(e.path().filename());
  }
  return names;
}

// The trash folder the test main set up under the temporary HOME.
std::string trash_files() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/"; }

}  // namespace

TEST(FileHelpers, IsVideoFile) {
  struct Case {
    const char* path;
    bool video;
  };
  // The extension is matched without case, and only the last one counts, so "a.mp4.txt" is no
  // video. A dot in a folder name or a trailing blank gives no extension. A bare ".mp4" counts,
  // and mpeg, m4v and webm are not in the accepted set.
  const Case cases[] = {
      {"/v/a.mp4", true},        {"/v/a.MP4", true},         {"/v/a.Mkv", true},
      {"/v/a.flv", true},        {"/v/a.mov", true},         {"/v/a.wmv", true},
      {"/v/a.TS", true},         {"/v/a.avi", true},         {"a.mp4", true},
      {"/v/中文 视频.mp4", true}, {"/v/a.b.mp4", true},       {"/v/a.mpeg", false},
      {"/v/a.m4v", false},       {"/v/a.webm", false},       {"/v/a.mp3", false},
      {"/v/a.mp", false},        {"/v/a.mp44", false},       {"/v/a", false},
      {"/v.mp4/a", false},       {"/v.mp4/", false},         {"/v/a.mp4.txt", false},
      {"/v/a.mp4 ", false},      {"/v/.mp4", true},          {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_video_file(c.path), c.video) << c.path;
}

TEST(FileHelpers, ParentFolderAndExtension) {
  struct Case {
    const char* path;
    const char* parent;
    const char* extension;
  };
  // The parent keeps its trailing "/", and a path without "/" has an empty parent. The extension
  // runs from the last dot of the last name, so "name." gives "." and ".hidden" is all extension.
  const Case cases[] = {
      {"/a/b/c.mp4", "/a/b/", ".mp4"},
      {"/a/b/", "/a/b/", ""},
      {"c.mp4", "", ".mp4"},
      {"", "", ""},
      {"/", "/", ""},
      {"/a.d/file", "/a.d/", ""},            // a dot in a folder name does not count
      {"/a/archive.tar.gz", "/a/", ".gz"},
      {"/a/.hidden", "/a/", ".hidden"},
      {"/a/name.", "/a/", "."},
      {"/a/Season 1.Episode 2", "/a/", ""},  // a blank after the last dot: no extension
      {"/a/my clip.mkv", "/a/", ".mkv"},
      {"/视频\\x/片.flv", "/视频\\x/", ".flv"},  // "\" is an ordinary character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parent_folder(c.path), c.parent) << c.path;
    EXPECT_EQ(file_extension(c.path), c.extension) << c.path;
  }
}

TEST(FileHelpers, FileNameFromPath) {
  struct Case {
    std::string path, without_extension, with_extension;
  };
  // Because ".hidden" is all extension, its name without extension is empty. A path ending in "/"
  // names no file. A backslash path has no "/" at all, so the whole string is the name.
  const Case cases[] = {
      {"/home/u/视频/片段.mp4", "片段", "片段.mp4"},
      {"/v/a.b.mkv", "a.b", "a.b.mkv"},
      {"/v/noext", "noext", "noext"},
      {"name.flv", "name", "name.flv"},
      {"/v/dir/", "", ""},
      {"/v//", "", ""},
      {"/", "", ""},
      {"", "", ""},
      {"/v/name.", "name", "name."},
      {"/v/.hidden", "", ".hidden"},
      {"/v/Season 1.Episode 2", "Season 1.Episode 2", "Season 1.Episode 2"},
      {"/v.d/file", "file", "file"},
      {"C:\\videos\\clip.mp4", "C:\\videos\\clip", "C:\\videos\\clip.mp4"},  // only "/" separates
      {"/v/a:b.ts", "a:b", "a:b.ts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_name_from_path(c.path), c.without_extension) << c.path;
    EXPECT_EQ(file_name_from_path(c.path, true), c.with_extension) << c.path;
  }
}

TEST(FileHelpers, EnsureDirectoryMakesEveryLevel) {
  TempDir dir;
  EXPECT_TRUE(ensure_directory(dir / "新媒体/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir / "新媒体/a/b/c"));
  EXPECT_TRUE(ensure_directory(dir / "新媒体/a/b/c/"));  // exists already
  EXPECT_TRUE(ensure_directory(dir.path()));
  write_file(dir / "file", "");
  // A file in the way fails both as the target and as a parent of the target.
  EXPECT_FALSE(ensure_directory(dir / "file"));
  EXPECT_FALSE(ensure_directory(dir / "file/sub"));
  EXPECT_FALSE(ensure_directory(""));
}

TEST(FileHelpers, ListSubfoldersGroupsByLevelSkipsDotFoldersAndLinksAndAppends) {
  TempDir dir;
  const std::string root = dir / "scan";
  for (const char* f : {"A/A1", "A/A2/A2x", "A/.hidden/deep", "B/B1", "C", ".git/objects"}) {
    fs::create_directories(root + "/" + f);
  }
  write_file(root + "/file.mp4", "");
  fs::create_symlink(root, root + "/A/loop");           // a link back up
  fs::create_symlink(dir.path(), root + "/B/outside");  // a link out of the tree

  std::vector<std::string> list{"already there"};
  // list_subfolders appends to the list it is given and returns only how many it added, so
  // "already there" stays first.
  const int count = list_subfolders(root, list);

  // Expected: the direct group in file-system order, then each member's own group
  // (and everything below it) in the same order.
  std::vector<std::string> expected{"already there"};
  std::vector<std::string> top;
  for (const auto& name : folders_in_order(root)) {
    // Dot folders are skipped at the first and second levels. The third level needs no filter
    // because this tree has no dot folder that deep.
    if (name[0] != '.') top.push_back(name);
  }
  for (const auto& name : top) expected.push_back(root + "/" + name);
  for (const auto& name : top) {
    const std::string folder = root + "/" + name;
    std::vector<std::string> second;
    for (const auto& sub : folders_in_order(folder)) {
      if (sub[0] != '.') second.push_back(sub);
    }
    for (const auto& sub : second) expected.push_back(folder + "/" + sub);
    for (const auto& sub : second) {
      for (const auto& third : folders_in_order(folder + "/" + sub)) expected.push_back(folder + "/" + sub + "/" + third);
    }
  }
  EXPECT_EQ(list, expected);
  EXPECT_EQ(count, 7);  // A B C, A1 A2, A2x, B1
  // 8 is the 7 folders found plus the entry that was already in the list.
  EXPECT_EQ(list.size(), 8u);

  // A trailing "/" gives the same paths; no subfolders or no folder adds nothing.
  std::vector<std::string> again;
  EXPECT_EQ(list_subfolders(root + "/", again), 7);
  // The first entry is dropped before comparing, because `again` started empty.
  EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), again);
  std::vector<std::string> untouched{"x"};
  EXPECT_EQ(list_subfolders(root + "/C", untouched), 0);
  EXPECT_EQ(list_subfolders(root + "/missing", untouched), 0);
  EXPECT_EQ(list_subfolders(root + "/file.mp4", untouched), 0);
  // Failures and empty folders leave the list as it was; nothing is cleared.
  EXPECT_EQ(untouched, std::vector<std::string>{"x"});
}

TEST(FileHelpers, HasSubfolderCountsRealFoldersOnly) {
  TempDir dir;
  fs::create_directories(dir / "dot/.git");
  fs::create_directories(dir / "files");
  write_file(dir / "files/a.mp4", "");
  fs::create_directories(dir / "linked");
  fs::create_symlink(dir / "files", dir / "linked/to_folder");
  EXPECT_TRUE(has_subfolder(dir.path()));
  EXPECT_TRUE(has_subfolder(dir / "dot"));  // a dot folder counts here
  EXPECT_TRUE(has_subfolder(dir / "dot/"));
  EXPECT_FALSE(has_subfolder(dir / "files"));
  // Its only entry is a link to a folder, which does not count.
  EXPECT_FALSE(has_subfolder(dir / "linked"));
  EXPECT_FALSE(has_subfolder(dir / "missing"));
}

TEST(FileHelpers, CopyFileHonoursFailIfExists) {
  TempDir dir;
  write_file(dir / "font.ttf", "font");
  write_file(dir / "bin_font.ttf", "older");
  // With the third argument true, an existing target is left alone and the call reports failure.
  EXPECT_FALSE(copy_file(dir / "font.ttf", dir / "bin_font.ttf", true));
  EXPECT_EQ(read_file(dir / "bin_font.ttf"), "older");
  EXPECT_TRUE(copy_file(dir / "font.ttf", dir / "bin_font.ttf", false));
  EXPECT_EQ(read_file(dir / "bin_font.ttf"), "font");
  EXPECT_TRUE(copy_file(dir / "font.ttf", dir / "new.ttf", true));
  EXPECT_EQ(read_file(dir / "new.ttf"), "font");
  EXPECT_FALSE(copy_file(dir / "missing", dir / "x", false));
}

TEST(FileHelpers, ValidFolderPaths) {
  struct Case {
    const char* path;
    bool valid;
  };
  // A path must be absolute and must not come down to the root. "/tmp/.." and "/a/../.." both
  // resolve to "/", while doubled slashes elsewhere are accepted.
  const Case cases[] = {
      {"/tmp", true},  {"/tmp/", true},   {"/a/b/v_temp1/", true}, {"//tmp//x", true}, {"/", false},
      {"//", false},   {"///", false},    {"/./", false},          {"/tmp/..", false}, {"/a/../..", false},
      {"", false},     {"tmp", false},    {"./tmp", false},        {"C:/", false},     {"~/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_folder_path(c.path), c.valid) << c.path;
}

TEST(FileHelpers, ClearFolderFilesTrashesOnlyTheFiles) {
  TempDir dir;
  const std::string work = dir / "v_temp1";
  fs::create_directories(work + "/sub");
  write_file(work + "/1.mkv", "one");
  write_file(work + "/filelist.txt", "list");
  write_file(work + "/sub/inner.mkv", "inner");
  write_file(dir / "elsewhere.txt", "kept");
  fs::create_symlink(dir / "elsewhere.txt", work + "/file_link");
  fs::create_symlink(dir.path(), work + "/folder_link");

  // Only entries directly in the folder are touched. Regular files and links to files are moved to
  // the trash, while subfolders and links to folders stay.
  clear_folder_files(work);

  EXPECT_FALSE(fs::exists(work + "/1.mkv"));
  EXPECT_FALSE(fs::exists(work + "/filelist.txt"));
  EXPECT_FALSE(fs::is_symlink(work + "/file_link"));  // the link went, not its target
  EXPECT_EQ(read_file(dir / "elsewhere.txt"), "kept");
  EXPECT_TRUE(fs::is_symlink(work + "/folder_link"));
  EXPECT_EQ(read_file(work + "/sub/inner.mkv"), "inner");
  // Trashed files keep their own names under Trash/files.
  EXPECT_EQ(read_file(trash_files() + "1.mkv"), "one");
  EXPECT_EQ(read_file(trash_files() + "filelist.txt"), "list");
}

TEST(FileHelpers, ClearFolderFilesRefusesRootRelativeAndMissingFolders) {
  TempDir dir;
  // Refused spellings of the root folder: checked first, so a fault here can never
  // reach the real root folder.
  for (const char* root : {"/", "//", "///", "/./", "/tmp/.."}) {
    ASSERT_FALSE(is_valid_folder_path(root)) << root;
    clear_folder_files(root);
  }
  // A relative path is refused even when it names a folder with files.
  fs::create_directories(dir / "rel");
  write_file(dir / "rel/keep.mkv", "keep");
  const auto saved_cwd = fs::current_path();
  // The working folder is switched so that "rel" resolves to a real folder holding a file. It is
  // restored before the check so later tests see the usual working folder.
  fs::current_path(dir.path());
  clear_folder_files("rel");
  clear_folder_files("rel/");
  clear_folder_files("./rel");
  fs::current_path(saved_cwd);
  EXPECT_EQ(read_file(dir / "rel/keep.mkv"), "keep");
  // A file or a missing folder: nothing happens.
  clear_folder_files(dir / "rel/keep.mkv");
  clear_folder_files(dir / "missing");
  EXPECT_EQ(read_file(dir / "rel/keep.mkv"), "keep");
}

TEST(FileHelpers, EnumerateFilesListsFilesOnlyAndClearsTheList) {
  TempDir dir;
  write_file(dir / "a.mp4", "");
  write_file(dir / "B.MP4", "");
  write_file(dir / "c.txt", "");
  write_file(dir / "noext", "");
  fs::create_directories(dir / "folder.mp4");
  fs::create_symlink(dir / "folder.mp4", dir / "folder_link.mp4");
  fs::create_symlink(dir / "a.mp4", dir / "file_link.mp4");
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);  // opening it would wait for a writer
  fs::create_symlink(dir / "gone.mp4", dir / "dangling.mp4");

  std::vector<std::string> list{"old"};
  // 5 = a.mp4, B.MP4, c.txt, noext and file_link.mp4. "*.*" matches names without a dot too.
  // Folder links, the dangling link and the pipe are left out, and "old" is gone because the list
  // is cleared first.
  EXPECT_EQ(enumerate_files(dir.path(), "*.*", list), 5);
  std::vector<std::string> expected;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    // is_regular_file follows links, so the link to a.mp4 is expected while the dangling link and
    // the pipe are not.
    if (e.is_regular_file()) expected.push_back(e.path().string());
  }
  EXPECT_EQ(list, expected);  // file-system order, folder + "/" + name

  EXPECT_EQ(enumerate_files(dir / "", "*.mp4", list), 3);  // a.mp4, B.MP4, file_link.mp4
  // Passing dir / "" gives a folder with a trailing "/", and each path still joins folder and name
  // with a single slash.
  for (const auto& path : list) EXPECT_EQ(parent_folder(path), dir / "");
  EXPECT_EQ(enumerate_files(dir / "missing", "*.*", list), 0);
  // A missing folder still empties the list.
  EXPECT_TRUE(list.empty());
}

TEST(FileHelpers, DeleteFileViaShellMovesToTheTrash) {
  TempDir dir;
  write_file(dir / "gone.mp4", "bytes");
  EXPECT_TRUE(delete_file_via_shell(dir / "gone.mp4"));
  EXPECT_FALSE(fs::exists(dir / "gone.mp4"));
  EXPECT_EQ(read_file(trash_files() + "gone.mp4"), "bytes");
  // The file is already in the trash, so a second move fails.
  EXPECT_FALSE(delete_file_via_shell(dir / "gone.mp4"));
  EXPECT_FALSE(delete_file_via_shell(""));
}

TEST(FileHelpers, FolderWalksProcessPendingEventsOnTheUiThread) {
  TempDir dir;
  for (const char* f : {"a", "b", "c"}) fs::create_directories(dir / f);
  for (const char* f : {"1", "2"}) write_file(dir / f, "");
  int pumped = 0;
  set_ui_event_pump([&] { ++pumped; });
  std::vector<std::string> list;
  list_subfolders(dir.path(), list);
  // 5 = three folders and two files: the pump runs after each entry of the walk.
  EXPECT_EQ(pumped, 5);  // after every entry, folder or not
  pumped = 0;
  enumerate_files(dir.path(), "*.*", list);
  // Only the two files are listed, so the pump runs twice.
  EXPECT_EQ(pumped, 2);  // after every listed file
  pumped = 0;
  pump_messages();
  EXPECT_EQ(pumped, 1);
  // The pump is cleared so that no later code calls a lambda holding a reference to `pumped`,
  // which ends with this test.
  set_ui_event_pump({});
}

TEST(FileHelpers, GetFileSize) {
  TempDir dir;
  write_file(dir / "nine.bin", "123456789");
  EXPECT_EQ(get_file_size(dir / "nine.bin"), 9);
  write_file(dir / "empty", "");
  EXPECT_EQ(get_file_size(dir / "empty"), 0);
  EXPECT_EQ(get_file_size(dir / "missing"), 4294967295);
  // A failed query returns file_size_query_failed, the same value as the literal above.
  EXPECT_EQ(get_file_size(dir / "missing"), file_size_query_failed);

  const std::string sparse = dir / "five_gb.mkv";
  write_file(sparse, "");
  const std::int64_t five_gb = 5368709120;
  // truncate makes a sparse 5 GiB file (5 × 1024³ bytes) without writing data, to check that a
  // size past 32 bits comes back whole.
  ASSERT_EQ(::truncate(sparse.c_str(), five_gb), 0);
  EXPECT_EQ(get_file_size(sparse), five_gb);
}

TEST(FileHelpers, DeleteFile) {
  TempDir dir;
  write_file(dir / "a.mp4", "x");
  write_file(dir / "target", "kept");
  fs::create_symlink(dir / "target", dir / "link");
  fs::create_directory(dir / "folder");
  EXPECT_TRUE(delete_file(dir / "a.mp4"));
  EXPECT_FALSE(fs::exists(dir / "a.mp4"));
  EXPECT_FALSE(delete_file(dir / "a.mp4"));  // missing: nothing happens
  // Deleting a link removes only the link, and its target stays.
  EXPECT_TRUE(delete_file(dir / "link"));
  EXPECT_TRUE(fs::exists(dir / "target"));
  // A folder is refused and left in place.
  EXPECT_FALSE(delete_file(dir / "folder"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
}
