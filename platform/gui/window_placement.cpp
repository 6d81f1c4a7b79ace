/*
 * Computes where a window's frame goes: centred on the screen or on its owner, or beside the
 * owner, always passed through fit_on_screen. A resize reuses the opening rule unless the user has
 * moved the window.
 */
#include "platform/gui/window_placement.h"

#include <algorithm>

namespace {

// The start of a span of `length` moved as little as needed into [low, high); a span
// longer than that starts at `low`.
int fit_into(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

// Clamps each axis on its own; e.g. x 1800 with width 300 on a screen 1920 wide at 0 gives
// min(1800, 1620) = 1620.
GuiPoint fit_on_screen(GuiPoint corner, int width, int height, const GuiRect& screen) {
  return {fit_into(corner.x, width, screen.x, screen.x + screen.width),
          fit_into(corner.y, height, screen.y, screen.y + screen.height)};
}

GuiPoint centred_on(const GuiRect& area, int width, int height) {
  // Integer division drops the odd pixel; a frame larger than the area gets a negative offset,
  // which fit_on_screen then pulls back to the edge.
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

}  // namespace

GuiPoint window_beside_owner(const GuiRect& owner, int width, int height, const GuiRect& screen) {
  const int owner_right = owner.x + owner.width;
  const int screen_right = screen.x + screen.width;
  // The right side is used only when the whole width fits; e.g. owner right 1500, screen right
  // 1920, width 400: 420 >= 400 gives x 1500, while width 500 goes left of the owner.
  const int x = screen_right - owner_right >= width ? owner_right : owner.x - width;
  return fit_on_screen({x, owner.y}, width, height, screen);
}

GuiPoint window_opening_position(const WindowState& window, const std::optional<GuiRect>& owner_frame, int width,
                                 int height, const GuiRect& screen) {
  if (!owner_frame) return fit_on_screen(centred_on(screen, width, height), width, height, screen);
  if (window.modal) return fit_on_screen(centred_on(*owner_frame, width, height), width, height, screen);
  return window_beside_owner(*owner_frame, width, height, screen);
}

GuiPoint window_position_after_resize(const WindowState& window, const std::optional<GuiRect>& owner_frame,
                                      GuiPoint corner, bool moved_by_user, int width, int height,
                                      const GuiRect& screen) {
  if (!moved_by_user) return window_opening_position(window, owner_frame, width, height, screen);
  return fit_on_screen(corner, width, height, screen);
}
