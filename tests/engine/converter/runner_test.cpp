/*
 * Drives run_console_capture and run_converter with a scripted fake converter, and in the fixture
 * with the real converter, then checks the reports, console text, process id and exit status they
 * hand back. It also tests the pure rules chunk_status_word, chunk_time_text and
 * console_chunk_text that shape each chunk. For one run, the expectations fix the order of events:
 * each chunk goes to the chunk callback first, then one progress report of status word and time
 * follows it. Process registration, shutdown and the start notice share process-wide state. For
 * that reason the shutdown test runs in a death-test child, and the event pump is cleared after
 * use.
 */
#include "engine/converter/converter_runner.h"
#include "engine/converter/bounded_console.h"
#include "engine/converter/console_streams.h"
#include "engine/converter/media_probes.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <random>
#include <atomic>
#include <thread>

#include "platform/event_pump.h"
#include "platform/process.h"
#include "tests/support/test_env.h"

using namespace std::chrono_literals;
using test_env::TempDir;
using test_env::write_file;

namespace {

// One progress report as the runner hands it over, status word and time text; the defaulted == and
// the << below let EXPECT_EQ compare and print whole report lists.
struct Report {
  std::string status, time;
  bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) { return out << "(" << r.status << ", " << r.time << ")"; }

// One run of the fake converter with a script, everything it reports collected.
struct FakeRun {
  std::vector<Report> reports;
  std::string console;
  // Both start at -7, so an expectation of 0 or of a positive id passes only if the runner wrote
  // the field.
  int process_id = -7;
  int exit_status = -7;

  // The script's folder lives only for this call; every test below relies on the run having
  // finished by the time the call returns.
  explicit FakeRun(const std::string& script) {
    TempDir dir;
    write_file(dir / "script.txt", script);
    run_console_capture(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt",
                        [this](const std::string& s, const std::string& t) { reports.push_back({s, t}); },
                        &process_id, &console, &exit_status);
  }
};

}  // namespace

TEST(ChunkRules, StatusWordTimeTextAndChunkText) {
  // The finished marker 'global headers:0kB' wins over a missing-file text in the same chunk, and
  // an input/output error wins over a missing file; a chunk with none of them gives 正常运行.
  EXPECT_EQ(chunk_status_word("x global headers:0kB No such file or directory"), "任务完成");
  EXPECT_EQ(chunk_status_word("a.mp4: Input/output error\r\nNo such file or directory"), "输入输出错误");
  EXPECT_EQ(chunk_status_word("b.mp4: No such file or directory"), "文件不存在");
  EXPECT_EQ(chunk_status_word("frame=  10 fps=0.0 q=-1.0 size=N/A"), "正常运行");
  EXPECT_EQ(chunk_status_word("GLOBAL HEADERS:0KB"), "正常运行");  // case matters

  struct Case {
    const char* chunk;
    const char* previous;
    const char* time;
  };
  // These cases fix the time rule: eight bytes after the first 'time=' are taken and trimmed, so
  // '00:01:02.50' gives '00:01:02', ' 1:02:3 rest' gives '1:02:3' and 'N/A bitrate' gives 'N/A
  // bitr'; a negative time or a chunk without one keeps the previous time, and nothing after
  // 'time=' gives an empty time.
  const Case times[] = {
      {"frame=1 time=00:01:02.50 bitrate=1k", "", "00:01:02"},
      {"size=1kB time=-00:00:00.04 bitrate=N/A", "00:00:03", "00:00:03"},  // negative: not accepted
      {"frame=1 time=-00:00:00.04", "", ""},
      {"size=N/A time=N/A bitrate=N/A", "00:00:03", "N/A bitr"},
      {"no position here", "00:00:03", "00:00:03"},
      {"frame=2 time= 1:02:3 rest", "", "1:02:3"},
      {"size=0kB time=\xE3\x80\x80" "12:34", "", "12:34"},  // full-width blank trimmed
      {"frame=1 time=00:00:01.00 frame=2 time=00:00:09.00", "", "00:00:01"},  // the first one counts
      {"frame=1 time=", "00:00:03", ""},
      // Only a progress report's position counts, not one a file's metadata names.
      {"    comment         : time=00:00:09.00\r\n", "00:00:03", "00:00:03"},
      {"    title           : frame= 1 time=00:00:09.00\r\nframe=  5 time=00:00:01.00 bitrate=1k", "",
       "00:00:01"},
      {"Press [q] to stop, time=00:00:09.00\r\n", "", ""},
  };
  for (const auto& c : times) EXPECT_EQ(chunk_time_text(c.chunk, c.previous), c.time) << c.chunk;

  // For 'a', LF, 'b', blank, CR, 'c': the LF gains a CR and the CR after the blank is dropped.
  EXPECT_EQ(console_chunk_text("a\nb \rc"), "a\r\nb c");
  EXPECT_EQ(console_chunk_text("x  \r\r\n"), "x  \r\r\n");  // the LF gains a CR, the blank's CR goes
  // Text stops at the first zero byte, so the line feed after 'cd' never gains its CR and only
  // 'ab' is left.
  EXPECT_EQ(console_chunk_text(std::string("ab\0cd\n", 6)), "ab");

  // The rules word for word, in two passes, against random bytes of the kinds that matter.
  const auto by_the_rules = [](const std::string& bytes) {
    // First pass: cut at the first NUL and put a CR before each LF; second pass: copy, skipping a
    // CR that directly follows a blank. For 'x  \r\r\n' the first pass gives 'x  \r\r\r\n' and the
    // second drops the CR at index 3.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::string crlf;
    for (const char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::string out;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
      out += crlf[i];
      if (crlf[i] == ' ' && i + 1 < crlf.size() && crlf[i + 1] == '\r') ++i;
    }
    return out;
  };
  // Fixed seed, so a failing byte string is the same on every run and can be replayed from the
  // printed value.
  std::mt19937 random(3);
  const std::string alphabet("ab \r\n\0", 6);
  for (int n = 0; n < 3000; ++n) {
    // Lengths run from 0 to 11 bytes, the empty string included.
    std::string bytes(random() % 12, 'a');
    // Only every fifth string may hold NUL (six letters instead of five), so most strings test the
    // CR and blank rules over their whole length instead of being cut short.
    for (char& c : bytes) c = alphabet[random() % (n % 5 == 0 ? 6 : 5)];
    // ASSERT ends the loop at the first mismatch instead of printing up to 3000 failures.
    ASSERT_EQ(console_chunk_text(bytes), by_the_rules(bytes)) << testing::PrintToString(bytes);
  }
}

TEST(RunConsoleCapture, EachChunkIsSeenJustBeforeItsReport) {
  TempDir dir;
  write_file(dir / "script.txt",
             "w Input #0, avi, from 'a.avi':\\n  Duration: 00:00:05.00, start: 0\\n\ndrain\n"
             "w frame=1 time=00:00:01.00\\r\ndrain\nw end\\n\n");
  // Chunks and reports share one list, so their interleaving is checked, not just each sequence.
  std::vector<std::string> events;
  std::string console;
  run_console_capture(
      test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt",
      [&](const std::string& status, const std::string& time) { events.push_back("report " + status + " " + time); },
      nullptr, &console, nullptr, nullptr, [&](const std::string& chunk) { events.push_back("chunk " + chunk); });
  // The first report's time is empty because no time has been seen yet; the last chunk has none
  // and keeps '00:00:01'. The CR ending the progress chunk stays, as no blank precedes it.
  const std::vector<std::string> expected{"chunk Input #0, avi, from 'a.avi':\r\n  Duration: 00:00:05.00, start: 0\r\n",
                                          "report 正常运行 ",
                                          "chunk frame=1 time=00:00:01.00\r", "report 正常运行 00:00:01",
                                          "chunk end\r\n", "report 正常运行 00:00:01"};
  EXPECT_EQ(events, expected);
  // The duration is read back from the collected text, 'Duration: 00:00:05.00' giving '00:00:05'.
  EXPECT_EQ(duration_in_console(console), "00:00:05");
}

TEST(RunConsoleCapture, LineFeedsAndBlankCarriageReturnsBecomeTheChunkText) {
  const FakeRun run("w a\\nb \\rc\\n\nx 0\n");
  // The one chunk becomes 'a\r\nb c\r\n', and the console text holds it followed by one more CRLF.
  EXPECT_EQ(run.console, "a\r\nb c\r\n\r\n");
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(run.reports[0], (Report{"正常运行", ""}));
  EXPECT_GT(run.process_id, 0);
  EXPECT_EQ(run.exit_status, 0);
}

TEST(RunConsoleCapture, OneReportPerChunkInOrderWithTheTimeRule) {
  const FakeRun run(
      "w frame=1 time=-00:00:00.04 bitrate=N/A speed=N/A    \\r\ndrain\n"
      "w frame=2 time=00:00:01.00 bitrate=1k\\r\ndrain\n"
      "w frame=3 time=-00:00:00.02 bitrate=1k\\r\ndrain\n"
      "w size=N/A time=N/A bitrate=N/A\\r\ndrain\n"
      "w Stream mapping: none\\n\ndrain\n"
      "e video:1kB audio:0kB global headers:0kB muxing overhead: 1%\\n\ndrain\n"
      "w a.mp4: No such file or directory\\n\n");
  // Trace: the negative first time leaves ''; the second gives '00:00:01'; the negative third
  // keeps it; 'time=N/A bitrate' gives 'N/A bitr', which the timeless chunks after it keep; the
  // global headers marker then gives 任务完成 and the missing-file text 文件不存在.
  const std::vector<Report> expected{
      {"正常运行", ""},         {"正常运行", "00:00:01"}, {"正常运行", "00:00:01"},
      {"正常运行", "N/A bitr"}, {"正常运行", "N/A bitr"}, {"任务完成", "N/A bitr"},
      {"文件不存在", "N/A bitr"}};
  EXPECT_EQ(run.reports, expected);
  // The blanks before the chunk's CR drop that CR, so the line ends in four blanks and then the
  // console's CRLF.
  EXPECT_TRUE(run.console.starts_with("frame=1 time=-00:00:00.04 bitrate=N/A speed=N/A    \r\n"));
  EXPECT_TRUE(run.console.ends_with("a.mp4: No such file or directory\r\n\r\n"));
}

TEST(RunConsoleCapture, MarkersSplitByWritesOrReadBoundariesStayWhole) {
  // Two writes with a pause between them: the first ends inside the marker.
  const FakeRun paused(
      "w Duration: 00:0\ndrain\nw 1:23.45, start: 0.000000\\n  Stream #0:0: Video: h264, yuv420p, 32\ndrain\n"
      "w 0x240, 25 fps\\n\ndrain\nw in.mp4: No such file \ndrain\nw or directory\\n\n");
  // The first write ends at 'Duration: 00:0', yet the text must show the duration whole, with
  // nothing inserted where the pause fell.
  EXPECT_NE(paused.console.find("Duration: 00:01:23.45, start"), std::string::npos) << paused.console;
  EXPECT_NE(paused.console.find("yuv420p, 320x240, 25 fps"), std::string::npos) << paused.console;
  ASSERT_FALSE(paused.reports.empty());
  // 'No such file ' and 'or directory' come in separate writes, yet the last report still finds
  // the missing-file text.
  EXPECT_EQ(paused.reports.back().status, "文件不存在");

  // One write larger than a read: the 1023-byte boundary falls inside the markers.
  std::string lines;
  while (lines.size() < 1010) lines += "0123456789abc\n";
  // The LF sits at offset 1010, 'Duration: ' fills 1011 to 1020 and its time starts at 1021, so a
  // first read of 1023 bytes ends after offset 1022, between '00' and ':01'.
  lines.resize(1010);
  lines += "\nDuration: 00:01:23.45, start: 0.0\n";  // byte 1023 falls inside the duration
  std::string script = "w ";
  // Each LF goes into the script as the two-character escape, keeping the whole text on one 'w'
  // line.
  for (const char c : lines) script += c == '\n' ? std::string("\\n") : std::string(1, c);
  const FakeRun boundary(script + "\n");
  EXPECT_NE(boundary.console.find("Duration: 00:01:23.45, start"), std::string::npos);
}

TEST(RunConsoleCapture, LastPieceWithoutLineBreakAndEverythingAfterTheExitIsRead) {
  const FakeRun tail("w first\\nlast without break\nx 3\n");
  // The unterminated 'last without break' still reaches the console after the exit with code 3,
  // followed by a CRLF like any other chunk.
  EXPECT_EQ(tail.console, "first\r\n\r\nlast without break\r\n");
  EXPECT_EQ(tail.reports.size(), 2u);
  EXPECT_EQ(tail.exit_status, 3);

  // Far more than the pipe holds, written just before the exit.
  const FakeRun big("big 300000\n");
  // Counting only digits keeps the check clear of the CRs and LFs in the text.
  const std::size_t digits = std::count_if(big.console.begin(), big.console.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
  // One byte in eleven is expected to be a non-digit: 300000 − 300000/11 = 300000 − 27272 = 272728
  // digits.
  EXPECT_EQ(digits, 300000u - 300000u / 11);
  EXPECT_EQ(big.exit_status, 0);
}

TEST(RunConsoleCapture, SilentProgramSignalsAndLeftoverWriters) {
  const FakeRun silent("s 100\nx 0\n");
  EXPECT_TRUE(silent.reports.empty());
  // A program that prints nothing leaves the console empty, without the CRLF that follows a chunk.
  EXPECT_EQ(silent.console, "");
  EXPECT_EQ(silent.exit_status, 0);

  const FakeRun killed("w before\\n\nkill 9\n");
  EXPECT_EQ(killed.console, "before\r\n\r\n");
  // A killed program's status is the one exit_status_of_signal gives for SIGKILL, not a plain exit
  // code.
  EXPECT_EQ(killed.exit_status, exit_status_of_signal(SIGKILL));

  // A process the program left behind keeps the pipe open for long: the run ends with
  // the program, not with it.
  const auto start = std::chrono::steady_clock::now();
  const FakeRun leftover("w hi\\n\ndrain\nhold 20000\nw bye\\n\nx 4\n");
  // The 15 s bound lies below the 20000 of the hold, so passing shows the run returned when the
  // program exited.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  EXPECT_EQ(leftover.console, "hi\r\n\r\nbye\r\n\r\n");
  EXPECT_EQ(leftover.exit_status, 4);
}

TEST(RunConsoleCapture, MissingProgramAndStartFailure) {
  TempDir dir;
  std::vector<Report> reports;
  // Console, id and status start with values the runner must overwrite, so each branch below shows
  // which of them it touches.
  std::string console = "old";
  int id = 12345, status = 0;
  const auto record = [&](const std::string& s, const std::string& t) { reports.push_back({s, t}); };
  run_console_capture(dir / "bin/ffmpeg", " -i x.mp4", record, &id, &console, &status);
  // Missing program: the console names the path with ' 不存在', one report with empty status and time
  // is made, the id stays 12345 and the status is -1.
  EXPECT_EQ(console, dir / "bin/ffmpeg" + " 不存在");
  EXPECT_EQ(reports, (std::vector<Report>{{"", ""}}));
  EXPECT_EQ(id, 12345);
  EXPECT_EQ(status, -1);

  reports.clear();
  write_file(dir / "not_a_program", "text");
  run_console_capture(dir / "not_a_program", " -i x.mp4", record, &id, &console, &status);
  // A file that exists but cannot start: the console is emptied, no report is made, the id becomes
  // 0 and the status -1, unlike the missing program above.
  EXPECT_EQ(console, "");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(id, 0);
  EXPECT_EQ(status, -1);
}

TEST(RunConsoleCapture, RegistersItsProcessAndEndsWhenShutdownKillsIt) {
  TempDir dir;
  write_file(dir / "script.txt", "w started\\n\ns 30000\n");
  int id = 0, status = 0;
  std::string console;
  bool registered_while_running = false;
  std::thread shutdown;
  run_console_capture(
      test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt",
      [&](const std::string&, const std::string&) {
        // This check runs inside the progress callback, while the program is alive, and id has
        // already been set by then.
        const auto ids = running_converter_ids();
        registered_while_running = std::find(ids.begin(), ids.end(), id) != ids.end();
        // Shutdown runs on another thread, started only once since the callback fires for later
        // chunks too; it is joined after the run returns.
        if (!shutdown.joinable()) shutdown = std::thread([] { end_all_converter_processes(); });
      },
      &id, &console, &status);
  shutdown.join();
  EXPECT_TRUE(registered_while_running);
  EXPECT_EQ(console, "started\r\n\r\n");
  EXPECT_EQ(status, exit_status_of_signal(SIGKILL));
  const auto ids = running_converter_ids();
  EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end());
}

TEST(RunConsoleCapture, TellsItsProcessIdBeforeAnyOutputSoThatOneRunCanBeEnded) {
  // A silent program: only the start notice can name it while it runs.
  TempDir dir;
  // 'too late' comes only after the long sleep, so an empty console shows the kill came first.
  write_file(dir / "script.txt", "s 30000\nw too late\n");
  int id = 0, status = 0, notices = 0, noticed = -1;
  bool ended = false;
  std::string console;
  std::thread ender;
  // With no progress callback, the last argument is the start notice, called with the new process
  // id.
  run_console_capture(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt", nullptr, &id, &console,
                      &status, [&](int started) {
                        ++notices;
                        noticed = started;
                        // The end runs on its own thread so the notice returns at once; started is
                        // copied because the parameter is gone once the notice returns.
                        ender = std::thread([&, started] { ended = end_converter_process(started); });
                      });
  // Joining first makes the thread's write to ended visible before it is checked.
  ender.join();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(noticed, id);
  EXPECT_TRUE(ended);
  EXPECT_EQ(status, exit_status_of_signal(SIGKILL));
  EXPECT_EQ(console, "");
  // Once reaped, the id is no longer the program's to end.
  EXPECT_FALSE(end_converter_process(id));

  // A missing program starts nothing and tells nothing.
  run_console_capture(dir / "missing", " -version", nullptr, nullptr, nullptr, nullptr, [&](int) { ++notices; });
  // The count stays at 1: the missing program gave no notice.
  EXPECT_EQ(notices, 1);
}

// Begins shutdown, then tries a run; exits with 0 when nothing ran and nothing was reported.
[[noreturn]] void run_after_shutdown(const std::string& fake, const std::string& command) {
  // Shutdown is process-wide and is never undone here, so this only runs inside the death-test
  // child.
  begin_converter_shutdown();
  int calls = 0, id = -1, status = 0;
  std::string console = "old";
  run_console_capture(fake, command, [&](const std::string&, const std::string&) { ++calls; }, &id, &console,
                      &status);
  // _Exit ends the child at once, skipping destructors and atexit handlers, with the verdict as
  // its exit code.
  std::_Exit(calls == 0 && console.empty() && id == 0 && status == -1 ? 0 : 1);
}

TEST(RunConsoleCapture, NothingStartsAfterShutdownBegan) {
  // The threadsafe style starts the child by re-executing the test binary instead of forking the
  // running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  write_file(dir / "script.txt", "w output\\n\n");
  EXPECT_EXIT(run_after_shutdown(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt"),
              ::testing::ExitedWithCode(0), "");
}

TEST(RunConsoleCapture, OnTheUiThreadEventsKeepFlowing) {
  std::atomic<int> pumped = 0;
  set_ui_event_pump([&] { ++pumped; });
  const FakeRun run("w one\\n\ndrain\ns 300\nw two\\n\ns 300\n");
  // Cleared before pumped goes out of scope, so no later run calls a lambda that refers to it.
  set_ui_event_pump({});
  EXPECT_EQ(run.console, "one\r\n\r\ntwo\r\n\r\n");
  EXPECT_EQ(run.reports.size(), 2u);
  EXPECT_GT(pumped.load(), 5);  // 600 ms of sleeping, polls every 25 ms
}

// The time limit of a run ends its program and the run returns with what came before.
TEST(RunConverter, ATimeLimitEndsTheProgram) {
  TempDir dir;
  write_file(dir / "script.txt", "w started\\n\ns 60000\nw too late\\n\n");
  ConverterRun limited;
  // The program sleeps long after 'started', so only this limit can end it, with SIGKILL, leaving
  // the text before the sleep.
  limited.time_limit = 300ms;
  const ConverterRunResult run = run_converter(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt", limited);
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.exit_status, exit_status_of_signal(SIGKILL));
  EXPECT_EQ(run.console_text, "started\r\n\r\n");

  // A program done within its limit is not ended, also when nobody follows its output.
  write_file(dir / "quick.txt", "w done\\n\ns 50\nx 3\n");
  // 20 s leaves ample room for the 50 ms sleep, so the run must end with the program's own exit
  // code 3.
  limited.time_limit = 20s;
  const ConverterRunResult quick = run_converter(test_env::tools_dir() + "/fake_converter", " " + dir / "quick.txt", limited);
  EXPECT_FALSE(quick.timed_out);
  EXPECT_EQ(quick.exit_status, 3);
  EXPECT_EQ(quick.console_text, "done\r\n\r\n");
}

namespace {

// The peak of this process's resident memory (VmHWM), in KiB.
long peak_memory_kib() {
  // Reads the status file and parses the number after 'VmHWM:', six characters long; atol skips
  // the blanks and stops at ' kB'. If the line is absent the result is -1.
  const std::string status = test_env::read_file("/proc/self/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

}  // namespace

// A conversion that prints 200 MB: the run keeps its listing and its end, and this
// program's memory stays where it was, within a few megabytes.
TEST(RunConverter, MemoryStaysFlatWhateverTheProgramPrints) {
  TempDir dir;
  write_file(dir / "script.txt",
             "w Input #0, avi, from 'a.avi':\\n  Duration: 00:00:05.00, start: 0.000000, bitrate: 1 kb/s\\n"
             "  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\\nOutput #0, matroska, to 'b.mkv':\\n"
             "  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\\n\n"
             "big 5000000\nreports 2100000\n");
  const long before = peak_memory_kib();
  // Fails early where no VmHWM line exists, instead of comparing against -1.
  ASSERT_GT(before, 0);
  std::size_t reports = 0;
  std::size_t printed = 0;
  ConverterRun run;
  run.progress = [&](const std::string&, const std::string&) { ++reports; };
  run.chunk_seen = [&](const std::string& chunk) { printed += chunk.size(); };
  const ConverterRunResult result = run_converter(test_env::tools_dir() + "/fake_converter", " " + dir / "script.txt", run);
  EXPECT_EQ(result.exit_status, 0);
  // 200u << 20 is 209715200 bytes passed through the chunk callback.
  EXPECT_GT(printed, 200u << 20);
  EXPECT_GT(reports, 100000u);
#if !defined(__SANITIZE_ADDRESS__)
  // (AddressSanitizer holds every freed block in its quarantine, some hundreds of
  // megabytes, so under it the peak tells of the quarantine, not of the run.)
  EXPECT_LT(peak_memory_kib() - before, 32 * 1024);
#endif
  // However much was printed, the kept text still holds the output listing from the start and the
  // final size report from the end.
  const ConsoleRecords records = read_console(result.console_text);
  EXPECT_NE(records.find(ConsoleFile::output, 0), nullptr);
  EXPECT_TRUE(records.final_report.found);
  EXPECT_DOUBLE_EQ(records.final_report.size_kib, 210000000);
  // The console text is bounded by the head limit plus twice the tail limit.
  EXPECT_LE(result.console_text.size(), BoundedConsole::default_head_limit + 2 * BoundedConsole::default_tail_limit);
}

// Runs the real converter from a freshly made run folder on a generated H.264/AAC MP4; statuses
// keeps only the status word of each report.
class RealConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    program = test_env::make_run_folder(dir.path()) + "/bin/ffmpeg";
    ASSERT_TRUE(test_env::make_h264_aac_mp4(dir / "clip.mp4"));
  }
  std::vector<std::string> statuses(const std::string& command, std::string* console = nullptr,
                                    int* status = nullptr) {
    std::vector<std::string> seen;
    run_console_capture(program, command, [&](const std::string& s, const std::string&) { seen.push_back(s); },
                        nullptr, console, status);
    return seen;
  }
  TempDir dir;
  std::string program;
};

TEST_F(RealConverter, FinishedRunReportsTaskFinished) {
  std::string console;
  int status = -1;
  const auto seen = statuses(" -i " + dir / "clip.mp4" + " -c copy -y " + dir / "out.ts", &console, &status);
  EXPECT_EQ(status, 0) << console;
  // The finished word must appear among the statuses and its marker in the console, and ffprobe
  // must read the copy as 320 pixels wide.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "任务完成"), seen.end()) << console;
  EXPECT_NE(console.find("global headers:0kB"), std::string::npos);
  const auto probe = test_env::ffprobe(dir / "out.ts");
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(probe.width, 320);
}

TEST_F(RealConverter, MissingInputReportsFileMissing) {
  std::string console;
  int status = 0;
  const auto seen = statuses(" -i " + dir / "missing.mp4" + " -y " + dir / "out.mp4", &console, &status);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "文件不存在"), seen.end()) << console;
  // A missing input must also end with a non-zero exit status.
  EXPECT_NE(status, 0);
}
