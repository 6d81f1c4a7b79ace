/*
 * Hands the two save file names and the one-minute age to the shared temporary-file removal.
 */
#include "ui/leftover_save_files.h"

#include "platform/leftover_temp_files.h"

int remove_leftover_save_files(const std::string& data_folder) {
  return remove_leftover_temporary_files(data_folder, {"qfconfig.ini", "ffmpeg.txt"}, leftover_save_file_age);
}
