# The install steps that need the install-time prefix (included by the install script,
# top-level CMakeLists.txt): bin/ffmpeg in the run folder and the desktop entry that
# starts the installed program. Set before: qf_run_folder_name, qf_system_ffmpeg,
# qf_desktop_entry_template.

set(qf_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(qf_run "${qf_prefix}/${qf_run_folder_name}")

# bin/ffmpeg links the system's converter, as in the build's run folder. A program the
# user put there instead (a file, not a link) stays.
file(MAKE_DIRECTORY "${qf_run}/bin")
if(IS_SYMLINK "${qf_run}/bin/ffmpeg" OR NOT EXISTS "${qf_run}/bin/ffmpeg")
  message(STATUS "Installing: ${qf_run}/bin/ffmpeg -> ${qf_system_ffmpeg}")
  file(CREATE_LINK "${qf_system_ffmpeg}" "${qf_run}/bin/ffmpeg" SYMBOLIC)
endif()

# The desktop entry's Exec value: the program's path in double quotes, with "\", '"',
# "`" and "$" escaped inside them, then "\" escaped once more for the entry's string
# form and "%" doubled (the entry's field codes).
set(qf_desktop_exec "${CMAKE_INSTALL_PREFIX}/${qf_run_folder_name}/videotool")
foreach(character "\\" "\"" "`" "$")
  string(REPLACE "${character}" "\\${character}" qf_desktop_exec "${qf_desktop_exec}")
endforeach()
string(REPLACE "\\" "\\\\" qf_desktop_exec "${qf_desktop_exec}")
string(REPLACE "%" "%%" qf_desktop_exec "${qf_desktop_exec}")
set(qf_desktop_exec "\"${qf_desktop_exec}\"")
message(STATUS "Installing: ${qf_prefix}/applications/videotool.desktop")
configure_file("${qf_desktop_entry_template}" "${qf_prefix}/applications/videotool.desktop" @ONLY)

