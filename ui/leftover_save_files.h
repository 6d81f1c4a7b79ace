#pragma once
// What a save cut off by a killed program leaves in the `data` folder: the temporary
// file of the settings file or of the custom command file (".qfconfig.ini.XXXXXX",
// ".ffmpeg.txt.XXXXXX"), which every save writes before it renames it into place.
// Start-up removes them. Another copy of the program may be running on the same run
// folder and be in the middle of a save, so only those not written for a minute go.

#include <chrono>
#include <string>

// How long a temporary file must have been left unwritten before it counts as left over.
inline constexpr std::chrono::seconds leftover_save_file_age{60};

// Removes the left-over temporary save files directly inside `data_folder`; nothing
// else there is touched. Returns the number removed.
int remove_leftover_save_files(const std::string& data_folder);
