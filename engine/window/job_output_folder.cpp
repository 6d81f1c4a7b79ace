/*
 * Creates the job's output folder through create_folders; an empty name or a failure shows the
 * refusal box instead.
 */
#include "engine/window/job_output_folder.h"

#include "platform/files.h"
#include "platform/gui/gui.h"

bool make_job_output_folder(WindowToken owner, const std::string& folder) {
  if (!folder.empty() && create_folders(folder)) return true;
  show_message_box(job_output_folder_title, job_output_folder_refused_message, MessageButtons::ok, owner);
  return false;
}
