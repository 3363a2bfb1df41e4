// The shared font atlas built from the fonts' bytes: per size, the base (or
// outline) font, the symbols, then one merged part per system face with
// exactly the demanded characters it serves; each size's outlined glyphs. Runs where the builder runs;
// the UI library's atlas code touches no context (the current context is
// each thread's own).
#include "render/glyph_atlas.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "imgui.h"
#include "render/ui_outline_glyphs.h"

namespace {

constexpr float kSymbolPx = 14.0f;  // at the base size; scaled with the slot
const ImWchar kSymbolRanges[] = {0x2699, 0x2699, 0x25CE, 0x25CE, 0};

const FontFile& faceNamed(const std::string& family, const FontRecipe& recipe, FontFaces& faces) {
  auto it = faces.loaded.find(family);
  if (it != faces.loaded.end()) return it->second;
  FontFile file;
  if (recipe.catalog && recipe.catalog->load &&
      std::find(faces.families.begin(), faces.families.end(), family) != faces.families.end()) {
    if (!recipe.catalog->load(family, file)) file = FontFile{};
  }
  file.name = family;
  return faces.loaded.emplace(family, file).first->second;
}

void listFamilies(const FontRecipe& recipe, FontFaces& faces) {
  if (faces.listed) return;
  faces.listed = true;
  if (recipe.catalog && recipe.catalog->families) faces.families = recipe.catalog->families();
}

// The interface font for large sizes: the system's own interface font when
// the catalog lists it first and it is a general-script preference, else
// the first general preference present. Looked for once.
const FontFile& outlineFont(const FontRecipe& recipe, FontFaces& faces) {
  if (faces.outlineLooked) return faces.outline;
  faces.outlineLooked = true;
  if (!recipe.wantOutline) return faces.outline;
  listFamilies(recipe, faces);
  const std::vector<std::string>& prefs = fontPreferences(FontScript::General);
  std::vector<std::string> order;
  if (!faces.families.empty()) order.push_back(faces.families.front());
  order.insert(order.end(), prefs.begin(), prefs.end());
  for (const std::string& family : order) {
    if (std::find(prefs.begin(), prefs.end(), family) == prefs.end()) continue;
    const FontFile& f = faceNamed(family, recipe, faces);
    if (f.present() && fontGlyphIndex(f, 'A') && fontGlyphIndex(f, 0x00E9)) {
      faces.outline = f;
      break;
    }
  }
  return faces.outline;
}

// Consecutive code points as the UI library's zero-terminated range list.
std::vector<ImWchar> rangesOf(const std::vector<uint32_t>& cps) {
  std::vector<ImWchar> r;
  for (size_t i = 0; i < cps.size();) {
    size_t j = i;
    while (j + 1 < cps.size() && cps[j + 1] == cps[j] + 1) ++j;
    r.push_back(static_cast<ImWchar>(cps[i]));
    r.push_back(static_cast<ImWchar>(cps[j]));
    i = j + 1;
  }
  r.push_back(0);
  return r;
}

// What one build merges for one kind of slot: per family, its characters.
struct Assignment {
  std::vector<std::pair<std::string, std::vector<uint32_t>>> parts;
  std::vector<uint32_t> firstPart;  // served by the slot's own first font
  GlyphSet covered;
};

Assignment assign(const std::vector<uint32_t>& demanded, const FontRecipe& recipe, FontFaces& faces,
                  bool outlineFirst) {
  Assignment a;
  for (uint32_t cp : demanded) {
    const std::string family = chooseFontFamily(cp, recipe, faces, outlineFirst);
    if (family.empty()) continue;
    a.covered.add(cp);
    const bool first = outlineFirst ? family == faces.outline.name && faces.outline.present()
                                    : family == recipe.base.name && recipe.base.present();
    if (first) {
      a.firstPart.push_back(cp);
      continue;
    }
    auto it = std::find_if(a.parts.begin(), a.parts.end(), [&](const auto& p) { return p.first == family; });
    if (it == a.parts.end()) {
      a.parts.emplace_back(family, std::vector<uint32_t>{});
      it = a.parts.end() - 1;
    }
    it->second.push_back(cp);
  }
  return a;
}

// The font's bytes stay with the build that reads them (its configuration
// points into them for the atlas's life).
ImFontConfig fileConfig(const FontFile& f, float px, BuiltGlyphAtlas& built) {
  if (std::find(built.fontBytes.begin(), built.fontBytes.end(), f.bytes) == built.fontBytes.end())
    built.fontBytes.push_back(f.bytes);
  ImFontConfig c;
  c.FontData = const_cast<unsigned char*>(f.bytes->data());
  c.FontDataSize = static_cast<int>(f.bytes->size());
  c.FontDataOwnedByAtlas = false;  // the faces' bytes outlive the build
  c.FontNo = f.faceIndex;
  c.SizePixels = px;
  return c;
}

// The first part of a slot: the base font as setup adds it (its default
// ranges, so the base size's atlas is the one it always was), or the
// outline font; plus the first font's own share of the demanded characters.
ImFont* addFirstPart(BuiltGlyphAtlas& built, const FontRecipe& recipe, const FontFile& outline, FontSlot slot,
                     std::vector<ImWchar>& ranges, const std::vector<uint32_t>& own) {
  ImFontAtlas& atlas = *built.atlas;
  const FontFile& first = slot.outline ? outline : recipe.base;
  if (!first.present()) {
    // as the library adds its built-in font without a configuration
    ImFontConfig c;
    c.OversampleH = c.OversampleV = 1;
    c.PixelSnapH = true;
    c.SizePixels = slot.px;
    return atlas.AddFontDefault(&c);
  }
  ImFontConfig c = fileConfig(first, slot.px, built);
  if (!own.empty()) {
    // the default ranges and the font's own extra characters
    const ImWchar* d = atlas.GetGlyphRangesDefault();
    std::vector<ImWchar> merged;
    for (; *d; ++d) merged.push_back(*d);
    std::vector<ImWchar> extra = rangesOf(own);
    merged.insert(merged.end(), extra.begin(), extra.end());
    ranges = merged;
    c.GlyphRanges = ranges.data();
  }
  std::snprintf(c.Name, sizeof c.Name, "%s, %.0fpx", first.name.empty() ? "base" : first.name.c_str(), slot.px);
  return atlas.AddFont(&c);
}

// Texels the glyphs of one slot take, roughly: the packer's rectangles, and
// as much again and a half for their outlined companions (each glyph grown
// on every side).
double slotTexels(FontSlot slot, uint32_t extra) {
  const double cell = slot.px + 3.0;
  return (190.0 * cell * cell * 0.6 + extra * cell * cell) * 2.5;
}

}  // namespace

BuiltGlyphAtlas::~BuiltGlyphAtlas() {
  if (atlas) IM_DELETE(atlas);  // before the bytes it points into
}

std::string chooseFontFamily(uint32_t cp, const FontRecipe& recipe, FontFaces& faces, bool outlineFirst) {
  if (outlineFirst) {
    const FontFile& o = outlineFont(recipe, faces);
    if (o.present() && fontGlyphIndex(o, cp)) return o.name;
  } else if (recipe.base.present() ? fontGlyphIndex(recipe.base, cp) != 0 : cp < 0x80) {
    return recipe.base.name;  // the built-in font: ASCII only
  }
  listFamilies(recipe, faces);
  for (const std::string& family : fontPreferences(fontScriptOf(cp))) {
    const FontFile& f = faceNamed(family, recipe, faces);
    if (f.present() && fontGlyphIndex(f, cp)) return family;
  }
  return std::string();
}

std::unique_ptr<BuiltGlyphAtlas> buildGlyphAtlas(const GlyphAtlasRequest& request, FontFaces& faces) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<uint32_t> demanded;
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp)
    if (request.demand.has(cp)) demanded.push_back(cp);

  std::vector<FontSlot> slots = request.slots;
  if (slots.empty()) slots.push_back(FontSlot{});
  const bool anyOutline = std::any_of(slots.begin(), slots.end(), [](const FontSlot& s) { return s.outline; });
  const FontFile outline = anyOutline ? outlineFont(request.recipe, faces) : FontFile{};
  if (!outline.present())
    for (FontSlot& s : slots) s.outline = false;
  // the same size twice: once
  std::vector<FontSlot> unique;
  for (const FontSlot& s : slots)
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
  slots = unique;

  // Within the texel budget: the largest outline sizes go first, then the
  // characters at the end of the code point order.
  auto estimate = [&]() {
    double t = 0;
    for (const FontSlot& s : slots) t += slotTexels(s, static_cast<uint32_t>(demanded.size()));
    return t;
  };
  while (estimate() > kMaxAtlasTexels) {
    auto largest = slots.end();
    for (auto it = slots.begin() + 1; it != slots.end(); ++it)
      if (largest == slots.end() || it->px > largest->px) largest = it;
    if (largest != slots.end() && slots.size() > 1) {
      slots.erase(largest);
      continue;
    }
    if (demanded.empty()) break;
    demanded.resize(demanded.size() * 3 / 4);
  }

  for (;;) {
    auto built = std::make_unique<BuiltGlyphAtlas>();
    built->asked = request.demand;
    built->serial = request.serial;
    built->outlineFound = outline.present();
    built->atlas = IM_NEW(ImFontAtlas)();
    ImFontAtlas& atlas = *built->atlas;
    const Assignment forBase = assign(demanded, request.recipe, faces, false);
    const Assignment forOutline = outline.present() ? assign(demanded, request.recipe, faces, true) : Assignment{};
    // every range list lives as long as the atlas's configuration
    std::vector<std::vector<ImWchar>>& ranges = built->ranges;
    ranges.reserve(slots.size() * 16 + 4);
    for (const FontSlot& slot : slots) {
      const Assignment& a = slot.outline ? forOutline : forBase;
      const float k = slot.px / request.recipe.baseDesignPx;
      ranges.emplace_back();
      ImFont* font = addFirstPart(*built, request.recipe, outline, slot, ranges.back(), a.firstPart);
      if (request.recipe.symbols.present()) {
        ImFontConfig c = fileConfig(request.recipe.symbols, kSymbolPx * k, *built);
        c.MergeMode = true;
        c.GlyphMinAdvanceX = request.recipe.baseDesignPx * k;
        c.GlyphRanges = kSymbolRanges;
        atlas.AddFont(&c);
      }
      for (const auto& part : a.parts) {
        const FontFile& f = faceNamed(part.first, request.recipe, faces);
        if (!f.present()) continue;
        ranges.push_back(rangesOf(part.second));
        ImFontConfig c = fileConfig(f, slot.px, *built);
        c.MergeMode = true;
        c.GlyphRanges = ranges.back().data();
        atlas.AddFont(&c);
        if (std::find(built->facesUsed.begin(), built->facesUsed.end(), part.first) == built->facesUsed.end())
          built->facesUsed.push_back(part.first);
      }
      built->slots.push_back(slot);
      built->fonts.push_back(font);
    }
    // the outline a pixel wide at 96 DPI, times the scale of the views the size is for
    std::vector<OutlinedGlyphs> outlines(built->fonts.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
      const FontSlot& slot = built->slots[i];
      outlines[i].font = built->fonts[i];
      outlines[i].radius = slot.grow > 0.0f ? slot.grow : slot.px / request.recipe.baseDesignPx;
    }
    if (!buildAtlasWithOutlines(atlas, outlines.data(), static_cast<int>(outlines.size()))) {
      if (slots.size() > 1 || !demanded.empty()) {  // try the base size alone
        slots.resize(1);
        demanded.clear();
        continue;
      }
      return nullptr;
    }
    if (atlas.TexWidth * atlas.TexHeight > kMaxAtlasTexels && (slots.size() > 1 || !demanded.empty())) {
      if (slots.size() > 1) slots.pop_back();
      else demanded.resize(demanded.size() / 2);
      continue;
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);  // the renderer's format, made here
    for (const OutlinedGlyphs& o : outlines) built->outlines.push_back(o.ready ? o.outline : nullptr);
    built->covered = forBase.covered;
    built->buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return built;
  }
}
