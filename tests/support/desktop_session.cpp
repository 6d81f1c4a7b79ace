/*
 * Drives real desktop processes for tests: a child-process wrapper, a headless X server, window
 * queries and input, a tray host and a copy of the program in a temporary folder.
 * BackgroundProcess forks and execs with output appended to a log and caches the exit status once
 * reaped. XvfbDisplay, TrayHost and RealProgram each own one and start it from their constructors
 * or start(). Window lookups parse the x11_helper tool's listing, and input goes through xdotool.
 * The wait helpers poll every 50 ms until a condition holds or a limit passes.
 */
#include "tests/support/desktop_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace test_env {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls done() every 50 ms. Once the limit passes, done() is asked one last time, so a condition
// met during the final sleep still counts; the result says whether it held.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// ---------------------------------------------------------------- BackgroundProcess

BackgroundProcess::~BackgroundProcess() {
  // Nothing to do if never started or already reaped; otherwise the child is killed and reaped so
  // no zombie is left, retrying waitpid when a signal interrupts it.
  if (pid_ == 0 || status_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool BackgroundProcess::start(const std::vector<std::string>& argv, const std::string& log_path, int keep_fd) {
  // A BackgroundProcess starts at most one child; a second start fails.
  if (pid_ != 0 || argv.empty()) return false;
  log_path_ = log_path;
  std::vector<char*> args;
  // The pointers borrow argv's strings, which the child still holds at exec because it gets a copy
  // of the address space.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // O_APPEND lets several processes share one log; O_CLOEXEC keeps this descriptor from the exec'd
  // program, which writes through the dup2 copies on stdout and stderr instead.
  const int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd < 0) return false;
  // Recorded before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG
  // took effect.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Whatever becomes of the test, the process goes with it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(log_fd, 1) < 0 || dup2(log_fd, 2) < 0) _exit(127);
    // keep_fd reaches the child as descriptor 3: if it already is 3, only its close-on-exec flag
    // is cleared, else it is duplicated onto 3. A negative keep_fd hands nothing on.
    if (keep_fd == 3 ? fcntl(3, F_SETFD, 0) < 0 : keep_fd >= 0 && dup2(keep_fd, 3) < 0) _exit(127);
    // Closes every descriptor above stdio and the kept one, so the child inherits nothing else
    // from the test.
    close_range(keep_fd >= 0 ? 4 : 3, ~0U, 0);
    execvp(args[0], args.data());
    // Reached only when exec fails; 127 also marks each setup failure above.
    _exit(127);
  }
  // The parent's copy is closed either way; the child holds its own.
  close(log_fd);
  if (pid < 0) return false;
  pid_ = pid;
  return true;
}

bool BackgroundProcess::running() {
  if (pid_ == 0 || status_) return false;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == 0) return true;
  if (got == pid_) {
    // Exit code, or 128 plus the signal number, e.g. 137 after SIGKILL; cached so later calls skip
    // waitpid.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    status_ = -1;  // lost: someone else reaped it
  }
  return false;
}

std::optional<int> BackgroundProcess::wait_for_exit(std::chrono::milliseconds limit) {
  // status_ stays empty on timeout, so the caller gets nullopt while the child still runs.
  wait_until([this] { return !running(); }, limit);
  return status_;
}

void BackgroundProcess::send_signal(int signal_number) {
  // No signal once reaped, since the pid may name another process by then.
  if (running()) kill(pid_, signal_number);
}

std::string BackgroundProcess::log() const { return read_file(log_path_); }

// ---------------------------------------------------------------- XvfbDisplay

XvfbDisplay::XvfbDisplay(int screen_width, int screen_height) {
  // The server picks a free display number itself and writes it into a pipe once it
  // accepts connections.
  int fds[2];
  // Without the pipe the constructor returns before any display name is set.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string screen = std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
  // -displayfd 3 makes Xvfb write its display number to descriptor 3, the pipe's write end passed
  // as keep_fd; -noreset keeps the server up when its last client leaves.
  const bool started = server_.start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                                     temp_ / "xvfb.log", fds[1]);
  // The parent drops its write end so that a read sees end of file if the server exits without
  // writing.
  close(fds[1]);
  std::string number;
  const auto end = std::chrono::steady_clock::now() + 30s;
  // Reads until a line break ends the number, the pipe closes or 30 seconds pass; poll's 100 ms
  // timeout lets the deadline be checked.
  while (started && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd entry{fds[0], POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return;
  // For example "99\n" gives ":99", exported as DISPLAY for every later client.
  name_ = ":" + number.substr(0, number.find('\n'));
  setenv("DISPLAY", name_.c_str(), 1);
  // A client that can list the windows proves the server serves.
  if (!wait_until([] { return run_program({tools_dir() + "/x11_helper", "windows"}).exit_code == 0; }, 30s))
    name_.clear();
}

XvfbDisplay::~XvfbDisplay() { end(); }

bool XvfbDisplay::end() {
  // SIGTERM first, SIGKILL only if the server has not exited within 30 seconds; true once it has
  // been reaped.
  server_.send_signal(SIGTERM);
  if (server_.wait_for_exit(30s)) return true;
  server_.send_signal(SIGKILL);
  return server_.wait_for_exit(30s).has_value();
}

// ---------------------------------------------------------------- windows and input

std::optional<std::vector<ScreenWindow>> screen_windows() {
  std::vector<ScreenWindow> windows;
  const ProgramResult listed = run_program({tools_dir() + "/x11_helper", "windows"});
  if (listed.exit_code != 0) return std::nullopt;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    ScreenWindow w;
    int popup = 0;
    // Each line holds id, x, y, width, height, a 0 or 1 pop-up flag, then the title as the rest of
    // the line; lines that do not parse are skipped.
    if (!(fields >> w.id >> w.x >> w.y >> w.width >> w.height >> popup)) continue;
    w.popup = popup != 0;
    // std::ws drops the spaces before the title, and getline keeps titles with inner spaces whole.
    std::getline(fields >> std::ws, w.title);
    windows.push_back(w);
  }
  return windows;
}

std::string describe_screen() {
  const auto windows = screen_windows();
  if (!windows) return "the screen cannot be asked\n";
  std::string text = "windows on the screen:\n";
  for (const ScreenWindow& w : *windows) {
    text += "  " + std::to_string(w.id) + " " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
            std::to_string(w.x) + "+" + std::to_string(w.y) + (w.popup ? " pop-up " : " ") + w.title + "\n";
  }
  return text;
}

std::optional<ScreenWindow> wait_for_window(const std::function<bool(const ScreenWindow&)>& match,
                                            std::chrono::milliseconds limit) {
  std::optional<ScreenWindow> found;
  wait_until(
      [&] {
        // A failed listing counts as no windows, so polling goes on.
        for (const ScreenWindow& w : screen_windows().value_or(std::vector<ScreenWindow>{})) {
          if (match(w)) {
            found = w;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

std::optional<ScreenWindow> wait_for_window_titled(const std::string& title, std::chrono::milliseconds limit) {
  return wait_for_window([&](const ScreenWindow& w) { return w.title == title; }, limit);
}

bool wait_for_window_gone(const std::string& title, std::chrono::milliseconds limit) {
  return wait_until(
      [&] {
        const auto windows = screen_windows();
        // A screen that cannot be listed never counts as the window being gone.
        if (!windows) return false;
        for (const ScreenWindow& w : *windows)
          if (w.title == title) return false;
        return true;
      },
      limit);
}

bool xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv).exit_code == 0;
}

// x and y are relative to the window's top-left corner from the listing.
bool click_in_window(const ScreenWindow& window, int x, int y, int button) {
  // One connection: the server takes the move before the click.
  return xdotool({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "click",
                  std::to_string(button)});
}

bool press_keys_in(const ScreenWindow& window, const std::vector<std::string>& keys) {
  // Focus is synchronised first; the keys then go 50 ms apart.
  if (!xdotool({"windowfocus", "--sync", std::to_string(window.id)})) return false;
  std::vector<std::string> args{"key", "--delay", "50"};
  args.insert(args.end(), keys.begin(), keys.end());
  return xdotool(args);
}

bool type_text_in(const ScreenWindow& window, const std::string& text) {
  return xdotool({"windowfocus", "--sync", std::to_string(window.id)}) &&
         xdotool({"type", "--delay", "30", text});
}

bool request_close(const ScreenWindow& window) {
  return run_program({tools_dir() + "/x11_helper", "close", std::to_string(window.id)}).exit_code == 0;
}

// ---------------------------------------------------------------- TrayHost

TrayHost::TrayHost() {
  // ok_ stays false if the helper cannot be started.
  if (!host_.start({tools_dir() + "/x11_helper", "tray-host"}, temp_ / "tray.log")) return;
  // Ready once the helper logs "ready" while still running; an early exit ends the wait at once
  // and leaves ok_ false.
  ok_ = wait_until([this] { return host_.log().find("ready\n") != std::string::npos || !host_.running(); }, 30s) &&
        host_.running();
}

std::optional<ScreenWindow> TrayHost::wait_for_icon(std::chrono::milliseconds limit) {
  std::optional<ScreenWindow> icon;
  wait_until(
      [&] {
        // The whole log is replayed on each poll: a docked line sets the icon and a later undocked
        // line with the same id clears it.
        icon.reset();
        std::istringstream lines(host_.log());
        for (std::string line; std::getline(lines, line);) {
          std::istringstream fields(line);
          std::string what;
          ScreenWindow w;
          fields >> what >> w.id;
          if (what == "docked" && fields >> w.x >> w.y >> w.width >> w.height) icon = w;
          if (what == "undocked" && icon && icon->id == w.id) icon.reset();
        }
        return icon.has_value();
      },
      limit);
  return icon;
}

// ---------------------------------------------------------------- RealProgram

RealProgram::RealProgram()
    : folder_(temp_ / "run"), fonts_("QF_FONTS_FOLDER", (temp_ / "fonts").c_str()) {
  fs::create_directories(folder_ + "/bin");
  fs::create_directories(temp_ / "fonts");
  // The built program is copied into a temporary run folder, beside bin/ffmpeg linked to the
  // system converter and resources linked to the build's.
  fs::copy_file(QF_BINARY_DIR "/run/videotool", folder_ + "/videotool");
  fs::create_symlink(QF_SYSTEM_FFMPEG, folder_ + "/bin/ffmpeg");
  fs::create_symlink(QF_BINARY_DIR "/run/resources", folder_ + "/resources");
}

// Uses an existing run folder as it stands; only the fonts folder is created.
RealProgram::RealProgram(std::string run_folder)
    : folder_(std::move(run_folder)), fonts_("QF_FONTS_FOLDER", (temp_ / "fonts").c_str()) {
  fs::create_directories(temp_ / "fonts");
}

void RealProgram::write_config(const std::string& text) const {
  fs::create_directories(folder_ + "/data");
  write_file(config(), text);
}

// Runs the run folder's copy, appending its output to program.log in the temporary folder.
bool RealProgram::start() { return process_.start({folder_ + "/videotool"}, temp_ / "program.log"); }

std::vector<pid_t> RealProgram::converter_processes(const std::string& argument) const {
  std::vector<pid_t> found;
  std::error_code ec;
  // Resolved to compare with /proc's cwd links, which hold resolved paths; on error bin is empty
  // and no process matches.
  const fs::path bin = fs::canonical(folder_ + "/bin", ec);
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = readdir(proc)) {
    // Non-numeric /proc entries give 0 from atoi and are skipped.
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    // Only processes whose working folder is the run folder's bin count.
    if (fs::read_symlink(base + "/cwd", ec) != bin || ec) continue;
    // A process that has ended but is not reaped yet (its parent gone) runs no more.
    const std::string stat = read_file(base + "/stat");
    // The state letter sits two characters after the last ")", so rfind copes with command names
    // that contain ")".
    const std::size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos || close_paren + 2 >= stat.size() || stat[close_paren + 2] == 'Z') continue;
    // cmdline holds NUL-separated arguments. With one NUL appended, searching for NUL, argument,
    // NUL matches a whole argument other than the first, e.g. "-i" but not "-in".
    if (!argument.empty() && (read_file(base + "/cmdline") + '\0').find('\0' + argument + '\0') == std::string::npos)
      continue;
    found.push_back(pid);
  }
  closedir(proc);
  return found;
}

}  // namespace test_env
