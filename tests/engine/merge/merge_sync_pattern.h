#pragma once
// Clips that show whether a merge keeps each part's sound under its picture: a black
// picture that turns white for one frame and, at the same moment, a short beep in an
// otherwise silent sound. Read back from the decoded output, the flash and the beep of
// each part must still come together, and a part's flash tells where the part lies.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace merge_sync {

struct SyncClip {
  double seconds = 3;
  double flash = 1.6;  // on a frame: 25 frames a second
  std::string size = "160x120";
  int sample_rate = 44100;  // 0: no sound at all (a screen recording)
  int channels = 2;
  // Where the picture and the sound begin in the recording: a TV capture's first
  // picture comes after its sound, some cameras' sound after their picture.
  double picture_from = 0;
  double sound_from = 0;
};

// The clip, encoded as phones and cameras write it: H.264 with B-frames and a key frame
// a second, AAC.
inline bool make_sync_clip(const std::string& path, const SyncClip& clip) {
  std::ostringstream picture, sound;
  picture << "color=black:size=" << clip.size << ":rate=25:duration=" << clip.seconds
          << ",drawbox=color=white:t=fill:enable='between(t," << clip.flash << "," << clip.flash + 0.039 << ")'";
  sound << "aevalsrc='if(between(t," << clip.flash << "," << clip.flash + 0.04
        << "),0.8*sin(2*PI*1000*t),0)':s=" << clip.sample_rate << ":d=" << clip.seconds;
  std::vector<std::string> args{"-f", "lavfi", "-i", picture.str()};
  if (clip.sample_rate > 0) args.insert(args.end(), {"-f", "lavfi", "-i", sound.str()});
  if (clip.picture_from > 0 || clip.sound_from > 0) {
    // Cut after both inputs began together, so the cut keeps its times.
    std::ostringstream cut;
    cut << "[0:v]trim=start=" << clip.picture_from << "[v];[1:a]atrim=start=" << clip.sound_from << "[a]";
    args.insert(args.end(), {"-filter_complex", cut.str(), "-map", "[v]", "-map", "[a]"});
  }
  args.insert(args.end(), {"-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p"});
  if (clip.sample_rate > 0) {
    args.insert(args.end(), {"-c:a", "aac", "-ac", std::to_string(clip.channels), "-shortest"});
  }
  args.push_back(path);
  return test_env::make_clip(args);
}

// The times of the frames of the file's picture (not a cover) that are mostly white.
inline std::vector<double> flash_times(const std::string& path) {
  const auto r = test_env::run_program({QF_SYSTEM_FFMPEG, "-hide_banner", "-nostats", "-i", path, "-map", "0:V:0",
                                        "-vf", "showinfo", "-f", "null", "-"});
  std::vector<double> times;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t time = line.find("pts_time:"), mean = line.find(" mean:[");
    if (time == std::string::npos || mean == std::string::npos) continue;
    if (std::atof(line.c_str() + mean + 7) > 128) times.push_back(std::atof(line.c_str() + time + 9));
  }
  return times;
}

// The times at which a beep begins in the file's sound: where a silence ends and the
// next one begins shortly after (the end of the sound ends a silence too).
inline std::vector<double> beep_times(const std::string& path) {
  const auto r = test_env::run_program({QF_SYSTEM_FFMPEG, "-hide_banner", "-nostats", "-i", path, "-map", "0:a:0",
                                        "-af", "silencedetect=n=-30dB:d=0.02", "-f", "null", "-"});
  std::vector<double> times;
  double silence_end = -1;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t end = line.find("silence_end: "); end != std::string::npos) {
      silence_end = std::atof(line.c_str() + end + 13);
    } else if (const std::size_t start = line.find("silence_start: "); start != std::string::npos) {
      if (silence_end >= 0 && std::atof(line.c_str() + start + 15) - silence_end < 0.2) times.push_back(silence_end);
      silence_end = -1;
    }
  }
  return times;
}

}  // namespace merge_sync
