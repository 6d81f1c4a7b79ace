#include "engine/converter/job_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "engine/common/globals.h"
#include "engine/converter/converter_runner.h"
#include "platform/gui/gui.h"
#include "tests/support/test_env.h"

TEST(JobProgress, PercentOfTheTotalAsTheStripRoundsAndTruncatesIt) {
  struct Case {
    const char* time;
    const char* total;
    int percent;
  };
  for (const Case& c : std::vector<Case>{{"00:00:25", "00:01:40", 25},
                                         {"00:00:29", "00:01:40", 28},  // 0.29 * 100 is just below 29
                                         {"00:01:41", "00:01:40", 101},
                                         {"00:00:01", "00:00:03", 33},
                                         {"00:00:02", "00:00:03", 67},
                                         {"00:00:01", "00:00:08", 13},  // 12.5 rounds up
                                         {"00:00:00", "00:01:40", 0},
                                         {"", "00:01:40", 0},
                                         {"00:00:25", "", 0},
                                         {"00:00:25", "garbage", 0},
                                         {"01:00:00", "00:00:01", 360000}}) {
    EXPECT_EQ(job_progress_percent(c.time, c.total), c.percent) << c.time << " of " << c.total;
  }
}

namespace {

class Strip : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec spec;
    spec.name = main_window_name;
    spec.controls.push_back(control_spec("file_progress_bar", ControlKind::progress_bar, {0, 0, 330, 22}));
    spec.controls.push_back(control_spec("file_progress_label", ControlKind::label, {0, 30, 90, 22}, "0 %"));
    window = gui().create_window(spec);
  }
  std::string label() const { return gui().text({window, "file_progress_label"}); }
  int bar() const { return gui().value({window, "file_progress_bar"}); }

  HeadlessGui g;
  WindowToken window;
};

}  // namespace

// Within a run the strip follows the position against the total, never goes back and
// stays below 100 until the run has ended, whatever status words the chunks carry.
TEST_F(Strip, RisesWithThePositionAndReadsAHundredWhenTheRunHasEnded) {
  begin_file_progress("00:01:40");
  EXPECT_EQ(label(), "0 %");
  struct Step {
    const char* status;
    const char* time;
    const char* label;
  };
  for (const Step& step : std::vector<Step>{{"正常运行", "", "0 %"},
                                            {"正常运行", "00:00:25", "25 %"},
                                            {"输入输出错误", "00:00:29", "28 %"},
                                            {"正常运行", "00:00:10", "28 %"},  // never back
                                            {"任务完成", "00:01:40", "99 %"},
                                            {"文件不存在", "00:01:41", "99 %"}}) {
    SCOPED_TRACE(std::string(step.status) + " " + step.time);
    job_progress_callback(step.status, step.time);
    EXPECT_EQ(label(), step.label);
    EXPECT_EQ(bar(), std::stoi(step.label));
    EXPECT_EQ(last_job_status.get(), step.status);
  }
  end_file_progress();
  EXPECT_EQ(label(), "100 %");
  EXPECT_EQ(bar(), 100);

  // The next run starts again from 0; without a total it shows 0 until its end.
  begin_file_progress("");
  job_progress_callback("正常运行", "00:00:25");
  EXPECT_EQ(label(), "0 %");
  job_progress_callback("", "");  // a missing converter's one report
  EXPECT_EQ(last_job_status.get(), "");
  end_file_progress();
  EXPECT_EQ(label(), "100 %");
}

// A total not known before the run is the run's own listing of its inputs: the first
// one's duration, or all of theirs; never a duration some metadata names.
TEST_F(Strip, TheTotalFromTheRunsOwnListing) {
  const std::string inputs =
      "Input #0, matroska,webm, from '1.mkv':\r\n"
      "  Metadata:\r\n"
      "    title           : Duration: 00:00:10.00, start: 0.000000\r\n"
      "  Duration: 00:00:40.00, start: 0.000000, bitrate: 73 kb/s\r\n"
      "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\r\n"
      "Input #1, matroska,webm, from '2.mkv':\r\n"
      "  Duration: 00:01:00.00, start: 0.000000, bitrate: 73 kb/s\r\n"
      "  Stream #1:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\r\n";
  for (const auto& [learned, at_20s] : {std::pair{ProgressTotal::first_input, "50 %"},
                                        std::pair{ProgressTotal::all_inputs, "20 %"}}) {
    begin_file_progress("", learned);
    // The listing arrives in pieces; the total is known once the inputs are all listed.
    const std::size_t piece = inputs.find("Input #1");
    file_progress_chunk(inputs.substr(0, piece));
    file_progress_chunk(inputs.substr(piece));
    file_progress_chunk("Stream mapping:\r\n  Stream #0:0 -> #0:0 (copy)\r\n");
    job_progress_callback("正常运行", "00:00:20");
    EXPECT_EQ(label(), at_20s);
    end_file_progress();
  }
}

// The fake converter reporting its position a second at a time: every value the strip
// shows during the run rises, and the run ends at 100 %.
TEST_F(Strip, ARunsReportsAsTheStripShowsThem) {
  test_env::TempDir dir;
  std::string script =
      "w Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\\n  Duration: 00:00:08.00, start: 0.000000\\n"
      "  Stream #0:0: Video: h264, yuv420p, 320x240, 25 fps\\nStream mapping:\\nPress [q] to stop\\n\ndrain\n";
  for (int second = 1; second <= 8; ++second) {
    script += "w frame=" + std::to_string(second * 25) + " fps=25 q=28.0 size=" + std::to_string(second) +
              "kB time=00:00:0" + std::to_string(second) + ".00 bitrate=1kbits/s speed=1x    \\r\ndrain\ns 20\n";
    if (second == 4) script += "w frame=50 fps=25 q=28.0 size=2kB time=00:00:02.00 bitrate=1kbits/s    \\r\ndrain\n";
  }
  test_env::write_file(dir / "script.txt", script);
  std::vector<int> shown;
  begin_file_progress("");
  ConverterRun run;
  run.chunk_seen = file_progress_chunk;
  run.progress = [&](const std::string& status, const std::string& time) {
    job_progress_callback(status, time);
    shown.push_back(bar());
    EXPECT_EQ(label(), std::to_string(bar()) + " %");
  };
  run_converter(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt", run);
  end_file_progress();
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), 99);
  EXPECT_NE(std::find(shown.begin(), shown.end(), 50), shown.end()) << testing::PrintToString(shown);
  EXPECT_EQ(label(), "100 %");
}
