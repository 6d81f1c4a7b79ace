#pragma once
// The converter command lines of the merge job, its concat lists, the output name and
// the transition offset. Nothing here runs the converter or touches a file, except
// that the paths written into the commands get their plain aliases.
//
// Every path in a command is written between double quotes as `short_path_for_command`
// of the complete path (the alias of a file still to be written is a link to the
// would-be file, so the converter creates it at its real place). A builder gives ""
// when a path cannot be written that way without changing the command's arguments
// (see `fits_between_quotes`); the job then runs nothing for it.
//
// G is the text of `ffmpeg_global_options` ("" or beginning with a blank). The two
// picture commands of the cover run without it.

#include <string>
#include <vector>

#include "engine/converter/console_streams.h"
#include "engine/converter/frame_size.h"

// DQ(SP(path)), or "" when the short path does not fit between quotes.
std::string quoted_command_path(const std::string& path);

// The picture of every re-encoded merge file: 8-bit 4:2:0, which phones, browsers and
// upload pages play (H.264 of another sampling or depth many refuse).
inline constexpr const char* merge_pixel_format = "yuv420p";

// G -i "source" -vcodec h264 -pix_fmt yuv420p -vf pad=ceil(iw/2)*2:ceil(ih/2)*2 -y
// "part": a part file re-encoded from a listed source, as the source shows it (the
// converter turns a picture by its rotation metadata), in 8-bit 4:2:0 whatever the
// source's depth and sampling. 4:2:0 needs an even width and height, so an odd one
// gets one black column or row (the encoder refuses an odd size).
std::string merge_reencode_command(const std::string& global, const std::string& source, const std::string& part);

// G -i "part" -vf scale=W:H:force_original_aspect_ratio=decrease:force_divisible_by=2,
// pad=W:H:(ow-iw)/2:(oh-ih)/2,setsar=1:1 -y "scaled": a part brought to the first part's
// frame size W x H (even, as every part is): scaled to fit inside it with its
// proportions kept (its size even) and centred on black bars; a part of the first
// part's shape fills the frame.
std::string merge_scale_command(const std::string& global, const std::string& part, const std::string& scaled,
                                int width, int height);

// The sound of a part: sample rate ("44100") and channel layout ("stereo", "5.1(side)",
// "3 channels") as the converter names them; both "" for a part without sound.
struct MergeSound {
  std::string sample_rate;
  std::string channel_layout;
  bool empty() const { return sample_rate.empty() || channel_layout.empty(); }
  friend bool operator==(const MergeSound&, const MergeSound&) = default;
};

// The silence a first part without sound gets, and so the sound every later part of its
// pairs is brought to.
inline const MergeSound merge_silence_sound{"48000", "stereo"};

// What a part is brought to before it is joined to the first part by stream copy. The
// concat list copies the packets of every file under the first file's stream
// parameters, so a part whose sound differs in sample rate or channels would join as
// garbled sound with timestamps that run backwards, and one whose frame rate differs
// would play at the wrong speed.
struct MergePartMatch {
  bool scale = false;      // to width x height (square pixels)
  int width = 0;
  int height = 0;
  MergeSound sound{};        // "" parts: the sound stays as it is
  std::string frame_rate{};  // "": the frame rate stays
  // A part without sound: silence of its length in this sound takes the place of the
  // sound, so that the join keeps every later part's sound where its picture is.
  MergeSound silence{};
  bool needed() const { return scale || !sound.empty() || !frame_rate.empty() || !silence.empty(); }
};

// G -i "part" [-vf <the scale and pad of merge_scale_command>[,fps=F] or -vf fps=F]
// [-af aformat=sample_rates=R:channel_layouts=L] -y "output". Without sound and frame
// rate it is `merge_scale_command`. With silence the sound is made instead: G -i "part"
// -f lavfi -i anullsrc=r=R:cl=L -map 0:v -map 1:a, the picture's -vf as above or,
// without one, -vcodec copy, then -shortest -y "output" (the silence ends with the
// picture). A sound, silence or frame rate that is not plain converter text (digits; a
// layout name of letters, digits and ".()+-_"; "N channels" is written "Nc") is left out.
std::string merge_match_command(const std::string& global, const std::string& part, const std::string& output,
                                const MergePartMatch& match);

// G -f concat -safe 0 -i "list" -vcodec copy "output": the files of a concat list
// joined with their video copied (no "-y": the output's folder was emptied first).
std::string merge_concat_command(const std::string& global, const std::string& list, const std::string& output);

// One line of a concat list, without its line end: file '<short path>'; "" when the
// short path holds a character the list's quoting cannot carry (a single quote, a
// backslash, a control character).
std::string merge_concat_list_line(const std::string& path);

// The concat list of `files`: one line each, every line ended by CR LF unless
// `last_line_end` is false (the pair's list has no line end after its second line).
// "" when a line cannot be written.
std::string merge_concat_list_text(const std::vector<std::string>& files, bool last_line_end);

// G -i "first" -i "second" -filter_complex
// [0:a]aresample=async=1:first_pts=0,atrim=start=S1:duration=D,apad=whole_dur=D[a];
// [1:a]aresample=async=1:first_pts=0,atrim=start=S2[b];[a][b]acrossfade=d=1 -f mp3 -y
// "mp3", D being `offset` + 1 and S1, S2 the times of the parts' first frames
// (`first_start`, `second_start`): the sound of a pair with a transition. "xfade"
// starts each part's picture at its first frame, and the output starts the sound with
// the picture, so each part's sound is taken from its first frame on: cut before it,
// or given silence in front of it where the sound starts later ("aresample" fills it
// from 0). The two parts' sounds then cross-fade over the second in which their
// pictures do ("xfade" at `offset`), so the second part's sound keeps its place under
// its picture and the sound ends with the picture. The first part's sound is cut at
// the transition's end, or filled with silence up to it when the part ends earlier
// ("xfade" then goes on with the second part's picture at the same place).
std::string merge_transition_sound_command(const std::string& global, const std::string& first, double first_start,
                                           const std::string& second, double second_start, int offset,
                                           const std::string& mp3);

// The filter of the transition: xfade=transition=X:duration=1:offset=O. With a frame
// rate (a plain decimal text) both parts are first brought to that rate
// ([0:v]fps=R[a];[1:v]fps=R[b];[a][b]xfade=...), as "xfade" refuses parts whose frame
// rates differ.
std::string merge_transition_filter(const std::string& transition, int offset, const std::string& frame_rate);

// G -i "first" -i "second" -filter_complex FILTER -pix_fmt yuv420p -y "output". Without
// the pixel format the encoder takes the 4:4:4 picture that "xfade" gives even for two
// 4:2:0 parts.
std::string merge_transition_command(const std::string& global, const std::string& first, const std::string& second,
                                     const std::string& filter, const std::string& output);

// G -i "input" -vcodec copy -an "output": the transition video without sound.
std::string merge_silent_video_command(const std::string& global, const std::string& input, const std::string& output);

// G -i "video" -i "audio" -y "output": the transition video with the joined sound.
std::string merge_mux_command(const std::string& global, const std::string& video, const std::string& audio,
                              const std::string& output);

// G -i "joined" -vcodec copy -n "output": the pair's result into the output folder. The
// output's name was free when it was chosen; "-n" leaves a file that appeared there
// since untouched (the converter then fails).
std::string merge_final_copy_command(const std::string& global, const std::string& joined, const std::string& output);

// G -i "output" -map 0 -c copy -f null -: every packet of a written output read back,
// nothing written; its console lists the file and ends with the time it reached.
std::string merge_read_back_command(const std::string& global, const std::string& output);

// -ss 1 -i "video" -frames:v 1 -f image2 -y "picture": the frame at one second. The
// image2 muxer refuses a second frame for one file name, so one frame is asked for.
std::string merge_cover_frame_command(const std::string& video, const std::string& picture);

// -i "video" -i "picture" -map 1 -map 0 -c copy -disposition:0 attached_pic -y
// "output": the picture attached as the cover.
std::string merge_attach_cover_command(const std::string& video, const std::string& picture,
                                       const std::string& output);

// The output of pair (i, j): folder + "/" + i + "_" + j + "_" + title + "." + format
// (an empty title leaves two "_" side by side).
std::string merge_output_path(const std::string& folder, int i, int j, const std::string& title,
                              const std::string& format);

// The frame rate of the video stream of the first input a console text lists
// (`read_video_stream_line`), as the converter prints it in front of " fps" ("25",
// "29.97"); "" when there is none or it is not a plain decimal number.
std::string parse_frame_rate(const ConsoleRecords& records);

// The frame size of the video stream of the output a command wrote, from its console
// text (`parse_frame_size` of Output #0). That is the size the written picture has,
// turned by a rotation of the source, where the input's stream line has the size as
// stored. 0 x 0 when the text lists no output.
FrameSize parse_output_frame_size(const ConsoleRecords& records);

// The sound of the first audio stream of the output a command wrote, from its console
// text (the first audio stream that Output #0 lists): "... 48000 Hz, mono, fltp" gives
// 48000 and mono. Empty when there is none.
MergeSound parse_output_sound(const ConsoleRecords& records);

// True when the output a command wrote has a picture: its console lists a video stream of
// "Output #0" that is not an attached picture (a song's cover is none), and the
// statistics line does not tell that no picture was written ("video:0kB").
bool console_wrote_picture(const ConsoleRecords& records);

// True when the output a command wrote has a sound stream ("Output #0" lists one).
bool console_wrote_sound(const ConsoleRecords& records);

// True when the converter reports that it could not finish writing its output ("Error
// writing trailer of ...", "Error closing file ...", as on a full disk), which it does
// and still exits 0.
bool console_reports_write_error(const std::string& console_text);

// The lengths in seconds the console text of the converter reading one file lists (its
// first input): the whole file's ("Duration: 00:00:02.80"), and, where the container
// lists them per stream (Matroska's DURATION tags, "00:00:02.800000000"), its
// picture's (`main_video_stream`) and its first sound's. Negative where the text lists
// none. A tag tells where the stream ends, not how long it lasts: a picture that starts
// after 0 (as the AAC encoder's priming puts it) lasts that much less.
struct MergeFileLengths {
  double whole = -1;
  double picture = -1;
  double sound = -1;
  // The picture's length where the file lists it, else the whole file's.
  double picture_or_whole() const { return picture >= 0 ? picture : whole; }
};
MergeFileLengths parse_file_lengths(const ConsoleRecords& records);

// G -nostats -i "part" -map 0:v:0 -c copy -f framecrc -: the packets of the part's
// picture read without decoding, after the part's listing: a line "#tb 0: N/D" gives
// their time base, and each packet a line "0, dts, pts, duration, size, checksum".
// Nothing is written.
std::string merge_picture_times_command(const std::string& global, const std::string& part);

// When the frames of a picture begin, in seconds, as the converter reads the file (the
// times "xfade" sees): the first frame's and the last frame's start.
struct MergePictureTimes {
  bool found = false;
  double first = 0;
  double last = 0;
};

// The picture's times from the console text of `merge_picture_times_command`: the
// least and the greatest presentation time of its packets. Not found when the text
// lists no packet with a time.
MergePictureTimes parse_picture_times(const std::string& console_text);

// The transition's start, in whole seconds from the first part's first frame ("xfade"
// measures its offset from there): the whole seconds from the first frame to the last
// one, so that a frame begins at the transition's start; 0 when the times are not
// known. A picture of 12.8 seconds at 25 frames a second gives 12; one of exactly 2
// seconds gives 1 (its last frame begins at 1.96), since "xfade" with an offset after
// the first part's last frame writes the first part alone. When the transition's
// filter first brings the parts to `filter_rate` (see `merge_transition_filter`),
// "xfade" sees that filter's frames: on the rate's ticks, the first rounded to the
// nearest one and the last a tick short of the part's last frame, so a frame is sure
// only up to two frames of that rate before the last.
int merge_transition_offset(const MergePictureTimes& picture, const std::string& filter_rate);
