/*
 * Implements every GUI service on one object so tests can drive the model without a desktop. Each
 * service call appends its request to a list kept for that kind of request. Where the call returns
 * something, it pops the next answer from a queue that the answer_ functions filled beforehand.
 * One mutex guards all queues, records and settings, so scripts, calls and record reads may come
 * from different threads. Records are read back as copies, and only clear_records empties them.
 */
#include "platform/gui/headless_services.h"

// Every field points at this same object through the matching base, so the returned set is usable
// only while this object lives.
GuiServices HeadlessServices::services() {
  GuiServices s;
  s.message_boxes = this;
  s.file_dialogs = this;
  s.balloons = this;
  s.tray = this;
  s.popup_menus = this;
  s.clipboard = this;
  s.shell = this;
  s.cursor = this;
  s.control_drag = this;
  s.screen = this;
  return s;
}

namespace {
// On an empty queue `out` keeps its prior value and false comes back, so each caller sets its
// cancel answer in `out` before the call.
template <class T>
bool take_front(std::deque<T>& queue, T& out) {
  if (queue.empty()) return false;
  out = std::move(queue.front());
  queue.pop_front();
  return true;
}
}  // namespace

MessageAnswer HeadlessServices::show_message(const MessageRequest& request) {
  std::lock_guard lock(mutex_);
  messages_.push_back(request);
  // An OK box returns before the script is touched, so a scripted yes queued earlier still waits
  // for the next Yes/No box.
  if (request.buttons == MessageButtons::ok) return MessageAnswer::ok;  // takes no scripted answer
  MessageAnswer answer{};
  // A Yes/No box cannot answer ok, so a scripted ok maps to no, as does an empty script; e.g. a
  // queue of ok then yes answers no to the first Yes/No box and yes to the second.
  if (!take_front(message_answers_, answer) || answer == MessageAnswer::ok) return MessageAnswer::no;
  return answer;
}

std::vector<std::string> HeadlessServices::choose_open_files(const OpenFileRequest& request) {
  std::lock_guard lock(mutex_);
  open_file_requests_.push_back(request);
  std::vector<std::string> paths;
  // When no answer is queued the vector stays empty, which means cancelled.
  take_front(open_file_answers_, paths);
  // Without multi_select, a scripted list of three paths is cut to its first, which keeps the
  // interface's limit of at most one path.
  if (!request.multi_select && paths.size() > 1) paths.resize(1);
  return paths;
}

std::string HeadlessServices::choose_folder(const FolderRequest& request) {
  std::lock_guard lock(mutex_);
  folder_requests_.push_back(request);
  std::string folder;
  // The folder stays "" when the script is empty, which means cancelled.
  take_front(folder_answers_, folder);
  return folder;
}

std::optional<GuiColour> HeadlessServices::choose_colour(const ColourRequest& request) {
  std::lock_guard lock(mutex_);
  colour_requests_.push_back(request);
  std::optional<GuiColour> colour;
  // The colour stays empty (cancelled) when nothing is scripted; a scripted nothing cancels as
  // well.
  take_front(colour_answers_, colour);
  return colour;
}

void HeadlessServices::show_balloon(const BalloonRequest& request) {
  std::lock_guard lock(mutex_);
  balloons_.push_back(request);
}

bool HeadlessServices::tray_available() {
  std::lock_guard lock(mutex_);
  return tray_available_;
}

bool HeadlessServices::show_tray_icon(const TrayIconRequest& request) {
  std::lock_guard lock(mutex_);
  // With no notification area the icon is not stored, so tray_icon later reports none for that
  // window.
  if (!tray_available_) return false;
  // Keeps at most one icon per window: a second request for the same window replaces the first in
  // place.
  for (auto& icon : tray_icons_) {
    if (icon.window == request.window) {
      icon = request;
      return true;
    }
  }
  tray_icons_.push_back(request);
  return true;
}

void HeadlessServices::remove_tray_icon(WindowToken window) {
  std::lock_guard lock(mutex_);
  std::erase_if(tray_icons_, [&](const TrayIconRequest& r) { return r.window == window; });
}

int HeadlessServices::popup_menu(const PopupMenuRequest& request) {
  std::lock_guard lock(mutex_);
  popup_menus_.push_back(request);
  int index = -1;
  // The index stays -1 when the script is empty, which is the dismissed answer.
  take_front(popup_answers_, index);
  // An index outside the items, e.g. 5 for a three-item menu, counts as dismissed, as does any
  // negative one.
  if (index < 0 || index >= static_cast<int>(request.items.size())) return -1;
  const MenuItem& item = request.items[static_cast<std::size_t>(index)];
  // A scripted separator or disabled item also comes back as -1, because the interface never
  // returns those.
  return item.separator || !item.enabled ? -1 : index;
}

std::string HeadlessServices::clipboard_text() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void HeadlessServices::set_clipboard_text(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

void HeadlessServices::clear_clipboard() {
  std::lock_guard lock(mutex_);
  clipboard_.clear();
}

bool HeadlessServices::shell_open(const std::string& target) {
  std::lock_guard lock(mutex_);
  opened_.push_back(target);
  // The target is recorded even when empty; only an empty target reports that nothing could be
  // started.
  return !target.empty();
}

void HeadlessServices::set_cursor_shape(CursorShape shape) {
  std::lock_guard lock(mutex_);
  cursor_shapes_.push_back(shape);
}

GuiPoint HeadlessServices::cursor_position() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

// The window is ignored: every window gets the one area from set_screen_area, by default 1920 x
// 1080 at the origin.
ScreenArea HeadlessServices::screen_area(WindowToken) {
  std::lock_guard lock(mutex_);
  return screen_;
}

std::optional<GuiRect> HeadlessServices::drag_control(const ControlDragRequest& request) {
  std::lock_guard lock(mutex_);
  drags_.push_back(request);
  std::optional<GuiRect> geometry;
  take_front(drag_answers_, geometry);
  return geometry;
}

void HeadlessServices::answer_message(MessageAnswer answer) {
  std::lock_guard lock(mutex_);
  message_answers_.push_back(answer);
}
void HeadlessServices::answer_open_files(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  open_file_answers_.push_back(std::move(paths));
}
void HeadlessServices::answer_folder(std::string folder) {
  std::lock_guard lock(mutex_);
  folder_answers_.push_back(std::move(folder));
}
void HeadlessServices::answer_colour(std::optional<GuiColour> colour) {
  std::lock_guard lock(mutex_);
  colour_answers_.push_back(colour);
}
void HeadlessServices::answer_popup_menu(int index) {
  std::lock_guard lock(mutex_);
  popup_answers_.push_back(index);
}
void HeadlessServices::answer_drag(std::optional<GuiRect> geometry) {
  std::lock_guard lock(mutex_);
  drag_answers_.push_back(geometry);
}
void HeadlessServices::set_tray_available(bool available) {
  std::lock_guard lock(mutex_);
  tray_available_ = available;
}
void HeadlessServices::set_cursor_position(GuiPoint position) {
  std::lock_guard lock(mutex_);
  cursor_ = position;
}

void HeadlessServices::set_screen_area(ScreenArea area) {
  std::lock_guard lock(mutex_);
  screen_ = area;
}

std::vector<MessageRequest> HeadlessServices::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}
std::vector<OpenFileRequest> HeadlessServices::open_file_requests() const {
  std::lock_guard lock(mutex_);
  return open_file_requests_;
}
std::vector<FolderRequest> HeadlessServices::folder_requests() const {
  std::lock_guard lock(mutex_);
  return folder_requests_;
}
std::vector<ColourRequest> HeadlessServices::colour_requests() const {
  std::lock_guard lock(mutex_);
  return colour_requests_;
}
std::vector<BalloonRequest> HeadlessServices::balloons() const {
  std::lock_guard lock(mutex_);
  return balloons_;
}
std::vector<PopupMenuRequest> HeadlessServices::popup_menus() const {
  std::lock_guard lock(mutex_);
  return popup_menus_;
}
std::vector<std::string> HeadlessServices::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}
std::vector<CursorShape> HeadlessServices::cursor_shapes() const {
  std::lock_guard lock(mutex_);
  return cursor_shapes_;
}
std::vector<ControlDragRequest> HeadlessServices::drags() const {
  std::lock_guard lock(mutex_);
  return drags_;
}
// The tray list holds current state, not a record, so clear_records leaves it as it is.
std::optional<TrayIconRequest> HeadlessServices::tray_icon(WindowToken window) const {
  std::lock_guard lock(mutex_);
  for (const auto& icon : tray_icons_) {
    if (icon.window == window) return icon;
  }
  return std::nullopt;
}
// The answer queues, tray icons, cursor, screen area and clipboard stay as they are.
void HeadlessServices::clear_records() {
  std::lock_guard lock(mutex_);
  messages_.clear();
  open_file_requests_.clear();
  folder_requests_.clear();
  colour_requests_.clear();
  balloons_.clear();
  popup_menus_.clear();
  opened_.clear();
  cursor_shapes_.clear();
  drags_.clear();
}
