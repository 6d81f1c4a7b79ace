#pragma once
// The work files of this copy of the program.
//
// The program may run more than once from one run folder at a time (started twice).
// Each running copy names the work folders and files it makes under the run folder
// with a tag of its own, "copy" + its process id + "-" + its start time, so that no
// copy ever reads, writes or removes another's work: the edit job's "v_tempx" becomes
// "v_tempx_copy4711-1718000000123", the background step's "bin/temp.mkv" becomes
// "bin/temp_copy4711-1718000000123.mkv". Files the converter finds in its working
// folder `bin` by their bare name keep working under the tagged name.
//
// Ownership: a copy holds a lock (platform/owner_lock.h) on its file
// "work_<tag>.lock" in the run folder for as long as it runs. At start, a copy removes
// the work files and folders (in the run folder and in its `bin`) of every other
// copy whose lock file is there and free: that copy ended without cleaning up (it was
// killed, or a worker outlived its shutdown), and then its lock file. A copy that still
// runs holds its lock, so nothing of it is touched; work files without a lock file are
// left alone too. At its end, a copy removes whatever it still has there and then its
// lock file.

#include <string>

// This copy's tag: "copy" + process_owner_tag() ("copy4711-1718000000123").
std::string copy_work_tag();

// `path` made this copy's own: "_" + the tag put before the extension of its last
// part (its last ".", unless that starts the name), or at its end when it has none.
// "/r/bin/temp.mkv" gives "/r/bin/temp_<tag>.mkv", "/r/v_tempx" gives
// "/r/v_tempx_<tag>"; a trailing "/" stays at the end.
std::string own_work_path(const std::string& path);

// The tag in a name that own_work_path made ("temp_copy1-2.mkv" gives "copy1-2");
// "" for any other name.
std::string work_name_tag(const std::string& name);

// The lock file of the copy tagged `tag`: run folder + "/work_" + tag + ".lock".
std::string copy_lock_file(const std::string& run_folder, const std::string& tag);

// The start: takes this copy's lock in `run_folder` (ending the hold of an earlier run
// folder of this process first), then removes what ended copies left there
// (`remove_abandoned_work_files`). True when the lock is held.
bool start_copy_work_files(const std::string& run_folder);

// Removes the work files and folders of every other copy whose lock file in
// `run_folder` is there and free, then that lock file. Returns how many copies' work
// was removed.
int remove_abandoned_work_files(const std::string& run_folder);

// The end: removes this copy's work files and folders in the run folder it started in,
// then its lock file (kept when something of it could not be removed, so that a later
// start removes it). Nothing when no start took the lock.
void end_copy_work_files();
