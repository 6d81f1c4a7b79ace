// Cost of a whole convert job compared with running its converter command lines
// directly.
//
// Makes a number of 1280x720 H.264/AAC mp4 clips (testsrc2 and a sine tone, 10 seconds
// long unless told otherwise) in a temporary folder, then converts them into each
// format asked for (mkv and mp3 unless told otherwise), over several rounds and
// alternating which goes first:
// - by the real convert job: `batch_convert_videos` on its own thread, on a headless
//   main window whose convert list holds the clips, the format checked, saving into a
//   temporary folder; its wall time includes the duration probe of every row, which
//   the job runs while the row before converts (the first row's before it), and the
//   judgement of every output, which reads the conversion's own console;
// - by a plain loop over the same command lines (`plan_convert_row` builds them from
//   each source's probe, as the job does), each row's conversion followed by the
//   read-back of one frame of each of its output's streams that the job judges every
//   output by (`convert_read_back_command`), each converter started with posix_spawn,
//   its output to /dev/null, and waited for with waitpid.
// For each round it prints both wall times, their ratio (job / loop) and this program's
// own CPU time during the job (getrusage RUSAGE_SELF: every thread of the program, the
// converters' time is not in it), also as a share of the job's wall time. To show how
// much time the probes would cost one after the other, it also times them alone.
//
// Then a long clip (`long_seconds` of 1280x720 H.264 at 13 Mbit/s, a camera's rate,
// and AAC, 600 unless told otherwise: about 1 GB; 0 leaves it out) changes container
// into each video format asked for: the job with that one row, side by side with the
// plain copy of every stream of the same file, `ffmpeg -i SRC -map 0 -c copy OUT`,
// alternately over the rounds, with the ratio of their wall times; then the job's
// steps one by one by its own functions (the probe that plans the streams, the
// conversion, the judgement with its read-back), to show where the job's time goes.
// All of it twice: with the clip in the page cache (warm), and with the cache emptied
// before each side (cold, as a user's long clip usually is; only where this program
// may empty it: as root, `sync` and 3 into /proc/sys/vm/drop_caches).
// Everything it made is deleted at the end. It prints the load average before and after.
//
// Usage: convert_batch [clips [rounds [seconds [formats [long_seconds]]]]]
//   (defaults 20, 4, 10, mkv,mp3 and 600)
// Targets: wall-time ratio <= 1.05 (the long clip's against the copy: <= 1.10), own CPU
// <= 1 % of the job's wall time.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_measures.h"
#include "bench/direct_run.h"
#include "engine/common/globals.h"
#include "engine/convert/convert_commands.h"
#include "engine/convert/convert_job.h"
#include "engine/convert/convert_row.h"
#include "engine/converter/converter_runner.h"
#include "engine/converter/job_progress.h"
#include "engine/converter/media_probes.h"
#include "platform/gui/gui.h"
#include "platform/process.h"
#include "tests/support/convert_page_window.h"
#include "tests/support/job_run_folder.h"
#include "tests/support/test_env.h"

namespace {

// Clip `index` (from 1) of the batch: `seconds` of testsrc2 at 1280x720 and a sine tone
// of its own pitch, H.264 (ultrafast) and AAC in mp4; with `bit_rate` ("13M") the
// picture at that rate, as a camera writes it, else at the encoder's own.
bool make_batch_clip(const std::string& path, int index, int seconds, const std::string& bit_rate = "") {
  const std::string tone = std::to_string(220 + 20 * index % 2000);
  const std::string length = std::to_string(seconds);
  std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=" + length, "-f",
                                   "lavfi", "-i", "sine=frequency=" + tone + ":sample_rate=44100:duration=" + length,
                                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  if (!bit_rate.empty()) args.insert(args.end(), {"-b:v", bit_rate});
  args.insert(args.end(), {"-c:a", "aac", "-shortest", path});
  return test_env::make_clip(args);
}

// The machine's load average over the last minute, as /proc/loadavg gives it.
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

// The streams a row's output gets by its plan, as the conversion's console lists them:
// what the job's read-back reads.
std::vector<ConsoleStream> planned_output_streams(const ConvertRowPlan& plan) {
  std::vector<ConsoleStream> streams;
  if (plan.expects_picture) streams.push_back({"Video", "", false, 0});
  for (int k = 0; k < plan.expected_sounds; ++k) streams.push_back({"Audio", "", false, 0});
  return streams;
}

// The loop: every command line of every row in order; the wall time, or a negative
// value when a command failed.
double run_loop(const std::vector<std::string>& commands) {
  const std::string program = ffmpeg_exe_path.get();
  const auto start = clock_type::now();
  for (const std::string& command : commands) {
    if (!run_directly(program, command)) return -1;
  }
  return seconds_since(start);
}

void empty_folder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
}

// The duration probes of all `sources` one after the other, on a thread of their own;
// the wall time, or a negative value when one found no duration.
double time_probes(const std::vector<std::string>& sources) {
  double wall = -1;
  std::thread prober([&] {
    const auto start = clock_type::now();
    for (const std::string& source : sources) {
      if (probe_duration(source).empty()) return;
    }
    wall = seconds_since(start);
  });
  prober.join();
  return wall;
}

// The convert job on its own thread, as the start button starts it; failed (negative
// wall time) unless every row ended "任务完成".
JobRun run_job(WindowToken window) {
  stop_requested = false;
  JobRun run = run_timed_on_thread(batch_convert_videos_thread_entry, window);
  for (const ListRow& row : gui().list_rows({window, "convert_list"})) {
    if (row.cells.size() < 3 || row.cells[2] != run_status_finished) {
      std::printf("row %s ended \"%s\"\n", row.cells[0].c_str(), row.cells.size() < 3 ? "" : row.cells[2].c_str());
      run.wall = -1;
    }
  }
  return run;
}

// The rounds of one output format: the job and the loop alternately, then what they
// came to. False when a round failed.
bool bench_format(WindowToken window, const std::string& format, const std::vector<std::string>& sources,
                  const std::string& out, int rounds) {
  gui().input_click({window, ("convert_format_" + format + "_radio").c_str()});
  // The loop's command lines, planned as the job plans its rows: from each source's
  // probe, each row's conversion followed by the read-back of its output.
  ConvertRowOptions options;
  options.format = format;
  options.output_folder = out;
  options.global_options = ffmpeg_global_options.get();
  std::vector<std::string> commands;
  const std::vector<FileProbe> probes = probe_files(sources);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const ConvertRowPlan plan = plan_convert_row(sources[i], options, probes[i].streams);
    commands.insert(commands.end(), plan.commands.begin(), plan.commands.end());
    commands.push_back(convert_read_back_command(plan, planned_output_streams(plan)));
  }
  std::printf("\n%s: command line of the first row: ffmpeg%s\n", format.c_str(), commands.front().c_str());

  std::printf("%5s %6s %8s %8s %7s %12s %8s %8s\n", "round", "first", "job s", "loop s", "ratio", "own CPU ms",
              "(system)", "CPU %");
  std::vector<double> ratios, cpu_shares;
  double job_total = 0, loop_total = 0, cpu_total = 0;
  for (int round = 1; round <= rounds; ++round) {
    // Alternate the order so that a drift of the machine's load hits both alike.
    const bool job_first = round % 2 == 1;
    // Each run starts with an empty output folder, as a batch into a new folder does:
    // the job would otherwise delete the last run's outputs first (the kernel's work
    // of freeing them counted as its own CPU), while the converter of the loop
    // truncates them on its own account.
    JobRun job;
    double loop;
    if (job_first) {
      empty_folder(out);
      job = run_job(window);
      empty_folder(out);
      loop = run_loop(commands);
    } else {
      empty_folder(out);
      loop = run_loop(commands);
      empty_folder(out);
      job = run_job(window);
    }
    if (job.wall < 0 || loop < 0) {
      std::printf("round %d failed (%s)\n", round, job.wall < 0 ? "job" : "loop");
      return false;
    }
    const double ratio = job.wall / loop, share = 100 * job.cpu.total() / job.wall;
    ratios.push_back(ratio);
    cpu_shares.push_back(share);
    job_total += job.wall;
    loop_total += loop;
    cpu_total += job.cpu.total();
    std::printf("%5d %6s %8.3f %8.3f %7.3f %12.2f %8.2f %8.3f\n", round, job_first ? "job" : "loop", job.wall, loop,
                ratio, job.cpu.total() * 1000, job.cpu.system * 1000, share);
  }
  const int clip_count = static_cast<int>(sources.size());
  std::printf("%s, %d clips, %d rounds: wall ratio job / loop median %.3f, of the totals %.3f\n", format.c_str(),
              clip_count, rounds, median(ratios), job_total / loop_total);
  std::printf("own CPU median %.3f %%, max %.3f %% of the job's wall time (%.2f ms a row)\n", median(cpu_shares),
              *std::max_element(cpu_shares.begin(), cpu_shares.end()),
              1000 * cpu_total / rounds / clip_count);
  return true;
}

// Empties the kernel's page cache (what a long clip that a user brings usually is: not
// read lately), after writing out what waits to be written; false where this program
// may not (not root, or a system that keeps the setting from it).
bool drop_page_cache() {
  sync();
  std::ofstream control("/proc/sys/vm/drop_caches");
  control << "3\n";
  control.flush();
  return static_cast<bool>(control);
}

// Reads `path` once, so that it is in the page cache.
void read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

// The job's steps of one row, each timed on its own: the probe that plans the streams
// (the first row's, run alone), the conversion with the job's progress, and the
// judgement of its output with the read-back, by the job's own functions on a thread
// of their own as the job runs them. Negative times when a step failed.
struct RowSteps {
  double probe = -1, conversion = -1, read_back = -1;
};

RowSteps time_row_steps(const std::string& source, const ConvertRowOptions& options) {
  RowSteps steps;
  std::thread worker([&] {
    auto start = clock_type::now();
    const FileProbe probe = probe_files({source}).front();
    if (probe.duration.empty()) return;
    steps.probe = seconds_since(start);
    const ConvertRowPlan plan = plan_convert_row(source, options, probe.streams);
    start = clock_type::now();
    const ConverterRunResult run = run_with_file_progress(ffmpeg_exe_path.get(), plan.commands.front(), probe.duration);
    if (run.exit_status != 0) return;
    steps.conversion = seconds_since(start);
    start = clock_type::now();
    if (!convert_row_output_written(plan, run.exit_status, run.console_text)) return;
    steps.read_back = seconds_since(start);
  });
  worker.join();
  return steps;
}

// One round of the long clip: the job's wall and own CPU time, the plain copy's wall
// time and the job's steps timed one by one.
struct LongClipRound {
  JobRun job;
  double copy = -1;
  RowSteps steps;
};

// The long clip into `format`, the page cache warm (the clip read once before) or
// cold (emptied before each side): the job with that one row against the plain copy of
// every stream, alternately, then the job's steps timed one by one; false when a round
// failed.
bool bench_long_clip(WindowToken window, const std::string& format, const std::string& source,
                     const std::string& out, int rounds, bool cold) {
  gui().input_click({window, ("convert_format_" + format + "_radio").c_str()});
  const ControlRef list{window, "convert_list"};
  gui().clear_rows(list);
  gui().append_row(list, {"1", source, ""});
  ConvertRowOptions options;
  options.format = format;
  options.output_folder = out;
  options.global_options = ffmpeg_global_options.get();
  const ConvertRowPlan plan = plan_convert_row(source, options, probe_files({source}).front().streams);
  const char* cache = cold ? "cold" : "warm";
  std::printf("\nlong clip into %s, page cache %s: the job's command line: ffmpeg%s\n", format.c_str(), cache,
              plan.commands.front().c_str());
  std::printf("plain copy: ffmpeg -i SRC -map 0 -c copy OUT\n");
  std::printf("%5s %6s %8s %8s %7s %10s %7s | steps: %8s %8s %9s %12s\n", "round", "first", "job s", "copy s",
              "ratio", "own CPU ms", "CPU %", "probe ms", "conv s", "conv/copy", "read-back ms");
  const std::string program = ffmpeg_exe_path.get();
  // Before each side: no output of the side before, and, cold, nothing in the cache.
  const auto prepare = [&] {
    empty_folder(out);
    if (cold) drop_page_cache();
  };
  const auto copy = [&] {
    prepare();
    const auto start = clock_type::now();
    if (!run_arguments_directly(program, {"-i", source, "-map", "0", "-c", "copy", "-y", out + "/copy." + format})) return -1.0;
    return seconds_since(start);
  };
  const auto job = [&] {
    prepare();
    return run_job(window);
  };
  if (!cold) read_whole_file(source);
  std::vector<LongClipRound> done;
  for (int round = 1; round <= rounds; ++round) {
    const bool job_first = round % 2 == 1;
    LongClipRound r;
    if (job_first) {
      r.job = job();
      r.copy = copy();
    } else {
      r.copy = copy();
      r.job = job();
    }
    prepare();
    r.steps = time_row_steps(source, options);
    if (r.job.wall < 0 || r.copy < 0 || r.steps.read_back < 0) {
      std::printf("round %d failed (%s)\n", round, r.job.wall < 0 ? "job" : r.copy < 0 ? "copy" : "steps");
      return false;
    }
    done.push_back(r);
    std::printf("%5d %6s %8.3f %8.3f %7.3f %10.2f %7.3f | %15.0f %8.3f %9.3f %12.0f\n", round,
                job_first ? "job" : "copy", r.job.wall, r.copy, r.job.wall / r.copy, r.job.cpu.total() * 1000,
                100 * r.job.cpu.total() / r.job.wall, r.steps.probe * 1000, r.steps.conversion,
                r.steps.conversion / r.copy, r.steps.read_back * 1000);
  }
  empty_folder(out);
  const auto median_of = [&](auto value) {
    std::vector<double> values;
    for (const LongClipRound& r : done) values.push_back(value(r));
    return median(values);
  };
  double job_total = 0, copy_total = 0;
  for (const LongClipRound& r : done) {
    job_total += r.job.wall;
    copy_total += r.copy;
  }
  std::printf("long clip into %s, cache %s, %d rounds: wall ratio job / copy median %.3f, of the totals %.3f\n",
              format.c_str(), cache, rounds, median_of([](const LongClipRound& r) { return r.job.wall / r.copy; }),
              job_total / copy_total);
  std::printf("  medians: copy %.3f s, job %.3f s; steps: probe %.0f ms, conversion %.3f s (%.3f of the copy), "
              "read-back %.0f ms\n",
              median_of([](const LongClipRound& r) { return r.copy; }),
              median_of([](const LongClipRound& r) { return r.job.wall; }),
              1000 * median_of([](const LongClipRound& r) { return r.steps.probe; }),
              median_of([](const LongClipRound& r) { return r.steps.conversion; }),
              median_of([](const LongClipRound& r) { return r.steps.conversion / r.copy; }),
              1000 * median_of([](const LongClipRound& r) { return r.steps.read_back; }));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int clip_count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  const int seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
  const int long_seconds = argc > 5 ? std::max(0, std::atoi(argv[5])) : 600;
  std::vector<std::string> formats;
  for (std::string list = argc > 4 ? argv[4] : "mkv,mp3"; !list.empty();) {
    const std::size_t comma = list.find(',');
    formats.push_back(list.substr(0, comma));
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
  }

  std::printf("load average at the start: %s\n", load_average().c_str());
  test_env::TempDir work;  // clips, outputs and run folder; removed at the end
  const std::string run = test_env::use_job_run_folder(work.path());
  const std::string clips = work / "clips", out = work / "out";
  std::filesystem::create_directories(clips);
  std::filesystem::create_directories(out);

  std::printf("making %d clips of %d s at 1280x720 (H.264/AAC mp4) ...\n", clip_count, seconds);
  std::fflush(stdout);
  std::vector<std::string> sources;
  const auto making = clock_type::now();
  for (int i = 1; i <= clip_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/clip%03d.mp4", i);
    sources.push_back(clips + name);
    if (!make_batch_clip(sources.back(), i, seconds)) {
      std::printf("making %s failed\n", sources.back().c_str());
      return 1;
    }
  }
  std::printf("made in %.1f s\n", seconds_since(making));

  HeadlessGui headless;
  const WindowToken window = gui().create_window(test_env::build_convert_page_window());
  gui().open_window(window);
  gui().set_text({window, "convert_output_folder_field"}, out);
  const ControlRef list{window, "convert_list"};
  for (const std::string& source : sources) {
    gui().append_row(list, {std::to_string(gui().row_count(list) + 1), source, ""});
  }
  for (const std::string& format : formats) {
    if (!bench_format(window, format, sources, out, rounds)) return 1;
  }

  // The duration probes alone, one per clip as the job runs them.
  const double probes = time_probes(sources);
  if (probes < 0) {
    std::printf("a duration probe failed\n");
    return 1;
  }
  std::printf("\nduration probes alone: %.3f s for %d clips (%.1f ms each)\n", probes, clip_count,
              1000 * probes / clip_count);

  if (long_seconds > 0) {
    const std::string long_clip = clips + "/long.mp4";
    std::printf("\nmaking a clip of %d s at 1280x720 (H.264 at 13 Mbit/s, AAC, mp4) ...\n", long_seconds);
    std::fflush(stdout);
    const auto making_long = clock_type::now();
    if (!make_batch_clip(long_clip, 1, long_seconds, "13M")) {
      std::printf("making %s failed\n", long_clip.c_str());
      return 1;
    }
    std::printf("made in %.1f s, %.0f MB\n", seconds_since(making_long),
                static_cast<double>(std::filesystem::file_size(long_clip)) / 1e6);
    // Warm: the clip just read, as the batch's clips are. Cold: as a user's long clip
    // usually is, not read lately (only where this program may empty the cache).
    const bool can_drop = drop_page_cache();
    if (!can_drop) std::printf("the page cache cannot be emptied here: the cold rounds are left out\n");
    for (const bool cold : {false, true}) {
      if (cold && !can_drop) continue;
      for (const std::string& format : formats) {
        if (format == "mp3") continue;
        if (!bench_long_clip(window, format, long_clip, out, rounds, cold)) return 1;
      }
    }
  }
  std::printf("load average at the end: %s\n", load_average().c_str());
  std::printf("targets: wall ratio <= 1.05 (long clip against the copy <= 1.10), own CPU <= 1 %% of wall\n");
  return 0;
}
