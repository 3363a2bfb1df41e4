// Outline of an interface window from the UI library's item reports and the
// window's draw list.
#include "support/ui_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/drawn_text.h"
#include "support/ui_items.h"

namespace {

// Colour and alpha are compared apart, because a disabled block lowers only the alpha.
constexpr ImU32 kRgb = 0x00FFFFFFu;

// Converts without the style's global alpha, which gives the full-strength colour that drawn ones
// are measured against.
ImU32 styleColour(ImGuiCol idx) { return ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[idx]); }
ImU32 alphaOf(ImU32 c) { return c >> IM_COL32_A_SHIFT; }

struct Row {
  float y;
  std::string line;
};

// Holds pointers into the recorded items and into uiOutline's partLines, so neither may change
// while these are in use.
struct ItemRows {
  const UiItemRecord* item;
  std::vector<const DrawnLine*> inside, right;
};

std::string joined(const std::vector<const DrawnLine*>& lines) {
  std::string out;
  for (const DrawnLine* l : lines) {
    if (!out.empty()) out += ' ';
    out += l->text;
  }
  return out;
}

const char* greyed(bool disabled) { return disabled ? " (greyed)" : ""; }

}  // namespace

// Reads the latest frame only, so recording must be on before that frame is built and the call
// must come before the next NewFrame.
std::string uiOutline(ImGuiWindow* window) {
  if (!window) return "(no window)";
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImFont& font = *ImGui::GetIO().Fonts->Fonts[0];

  std::vector<ItemRows> items;
  for (const UiItemRecord& r : uiItems())
    if (r.window == window->Name && r.frame == g.FrameCount) items.push_back({&r, {}, {}});
  std::sort(items.begin(), items.end(),
            [](const ItemRows& a, const ItemRows& b) { return a.item->order < b.item->order; });

  // Each glyph goes to the item whose row holds it, inside its rectangle or to
  // its right (a slider's label), or to no item; texts are joined per part.
  const std::vector<DrawnGlyph> glyphs = drawnGlyphs(*window->DrawList, font);
  // Two parts per item, inside and right, plus a last one for loose text. With 3 items there are 7
  // parts: item 1 owns parts 2 and 3, and part 6 is loose.
  std::vector<std::vector<DrawnGlyph>> parts(2 * items.size() + 1);
  for (const DrawnGlyph& gl : glyphs) {
    const float mid = gl.penY + gl.height / 2;
    size_t part = parts.size() - 1;
    // The loop has no early exit, so where rows overlap the item submitted last takes the glyph.
    for (size_t i = 0; i < items.size(); ++i) {
      const UiItemRecord& r = *items[i].item;
      if (mid >= r.min.y && mid < r.max.y && gl.penX >= r.min.x)
        part = 2 * i + (gl.penX < r.max.x ? 0 : 1);
    }
    parts[part].push_back(gl);
  }
  std::vector<std::vector<DrawnLine>> partLines;
  // All lines are built before any pointer to one is taken, since growing the vector afterwards
  // could invalidate them.
  for (const auto& p : parts) partLines.push_back(drawnLines(p, font));
  std::vector<const DrawnLine*> loose;
  for (const DrawnLine& l : partLines.back()) loose.push_back(&l);
  for (size_t i = 0; i < items.size(); ++i) {
    for (const DrawnLine& l : partLines[2 * i]) items[i].inside.push_back(&l);
    for (const DrawnLine& l : partLines[2 * i + 1]) items[i].right.push_back(&l);
  }

  // labels and headings share one column; a label's own leading spaces stand out from it
  const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
  // Stays infinite only when no menu label or loose line exists, and then indented has nothing to
  // measure. Slider and button texts are left out, as they do not start in the label column.
  float column = INFINITY;
  for (const ItemRows& i : items)
    if (i.item->statusFlags & (ImGuiItemStatusFlags_Openable | ImGuiItemStatusFlags_Checkable))
      for (const DrawnLine* l : i.inside) column = std::min(column, l->penX);
  for (const DrawnLine* l : loose) column = std::min(column, l->penX);
  auto indented = [&](const std::vector<const DrawnLine*>& ls) {
    std::string text = joined(ls);
    if (!ls.empty() && space) {
      // Divides the offset from the column by the width of a space at the drawn size. With column
      // 20, penX 34 and a 7 pixel space at unscaled size, that is 2 leading spaces.
      const float n = std::round((ls[0]->penX - column) / (space->AdvanceX * ls[0]->height / font.FontSize));
      if (n > 0) text.insert(0, static_cast<size_t>(n), ' ');
    }
    return text;
  };

  std::vector<Row> rows;
  for (const ItemRows& i : items) {
    const UiItemRecord& r = *i.item;
    std::string line;
    // The order of the tests matters: the flags settle menus and checkable items first, so text to
    // the right marks a slider only among the remaining controls.
    if (r.statusFlags & ImGuiItemStatusFlags_Openable)
      line = "menu " + indented(i.inside);
    else if (r.statusFlags & ImGuiItemStatusFlags_Checkable)
      line = std::string(uiItemChecked(r) ? "[x] " : "[ ] ") + indented(i.inside);
    else if (!i.right.empty())
      line = "slider " + joined(i.right) + " [" + joined(i.inside) + "]";
    else
      line = "button " + joined(i.inside);
    // The vertical middle is the sort key, which lets items, loose lines and separators of
    // different heights be ordered together.
    rows.push_back({(r.min.y + r.max.y) / 2, line + greyed(r.disabled)});
  }

  const ImU32 text = styleColour(ImGuiCol_Text), disabledText = styleColour(ImGuiCol_TextDisabled);
  for (const DrawnLine* l : loose) {
    // The hue tells a heading from plain text; an alpha below that hue's full value then marks it
    // as greyed.
    const bool heading = (l->col & kRgb) == (disabledText & kRgb);
    const ImU32 full = heading ? disabledText : text;
    rows.push_back({l->penY + l->height / 2, std::string(heading ? "heading " : "text ") +
                                                 indented({l}) + greyed(alphaOf(l->col) < alphaOf(full))});
  }

  // separators: the vertices in the separator colour, one group per line
  const ImU32 separator = styleColour(ImGuiCol_Separator);
  std::vector<std::pair<float, ImU32>> marks;
  // Fully transparent vertices, such as the outer edge of an anti-aliased line, are skipped.
  for (const ImDrawVert& v : window->DrawList->VtxBuffer)
    if ((v.col & kRgb) == (separator & kRgb) && alphaOf(v.col) > 0) marks.push_back({v.pos.y, v.col});
  std::sort(marks.begin(), marks.end());
  for (size_t a = 0; a < marks.size();) {
    size_t b = a;
    ImU32 alpha = 0;
    float sum = 0;
    // Distance is measured from the group's first vertex, not the previous one. Heights 40, 40,
    // 41, 41, 60, 60 give one separator at 40.5 and another at 60. The first vertex always fits,
    // so b ends above a and the division below is never by zero.
    while (b < marks.size() && marks[b].first - marks[a].first < 5.0f) {
      alpha = std::max(alpha, alphaOf(marks[b].second));
      sum += marks[b].first;
      ++b;
    }
    rows.push_back({sum / static_cast<float>(b - a), std::string("----") + greyed(alpha < alphaOf(separator))});
    a = b;
  }

  // Stable, so rows at the same height stay in the order they were added: items, then loose text,
  // then separators.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y < b.y; });
  std::string out;
  for (const Row& r : rows) out += r.line + "\n";
  return out;
}

ImGuiWindow* uiDeepestPopup() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // The entry's window is also null while a popup has been opened but not yet begun.
  return g.OpenPopupStack.Size > 0 ? g.OpenPopupStack.back().Window : nullptr;
}

std::string uiTooltipText() {
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  // The library keeps a tooltip's window after it is hidden, so finding it by name is not enough;
  // it must be active too.
  if (!tip || !tip->Active) return "";
  return drawnText(*tip->DrawList, *ImGui::GetIO().Fonts->Fonts[0]);
}
