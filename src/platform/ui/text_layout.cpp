// Text measurement with Pango on a display-free font map, and the matching set-up of a backend's
// layouts. Measurements are cached: a frame measures the same labels again and again.
#include "platform/ui/text_layout.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/ui/id.h"

namespace ui {
namespace {

// Cached measurements before the cache starts over; a frame needs a few hundred.
constexpr std::size_t kCacheLimit = 8192;

// Keeps the full inputs beside the metrics, so a lookup can tell a real hit from a hash collision.
struct CacheEntry {
  std::string text;
  float fontSize = 0;
  bool bold = false;
  TextWrap wrap = TextWrap::None;
  float width = 0;
  TextMetrics metrics;
};

// One shared Pango context and one layout are reused for every measurement; each call reconfigures
// the layout before reading it.
struct Measurer {
  std::string family = "Noto Sans CJK SC, Sans";
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  std::unordered_map<std::uint64_t, CacheEntry> cache;

  // The context comes from the default Cairo font map, so measuring needs no window or surface.
  Measurer() {
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    context = pango_font_map_create_context(fontMap);
    // GTK 4 lays text out with fractional glyph positions; measure the same way.
    pango_context_set_round_glyph_positions(context, FALSE);
    layout = pango_layout_new(context);
  }
};

// Built on first use and kept for the program's life.
Measurer& measurer() {
  static Measurer instance;
  return instance;
}

// Sizes are in Pango units: 14 px becomes 14 × PANGO_SCALE (1024) = 14336.
void configure(PangoLayout* layout, std::string_view text, float fontSize, bool bold, TextWrap wrap, float width,
               TextAlign align) {
  PangoFontDescription* font = pango_font_description_from_string(measurer().family.c_str());
  pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // Passing "" avoids handing Pango the data of a view that may have none.
  pango_layout_set_text(layout, text.empty() ? "" : text.data(), static_cast<int>(text.size()));
  // A width of -1 tells Pango to lay out without a line-width limit.
  bool constrained = width > 0 && wrap != TextWrap::None;
  pango_layout_set_width(layout, constrained ? static_cast<int>(width * PANGO_SCALE) : -1);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout,
                             wrap == TextWrap::Ellipsis && constrained ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  // Outside Wrap mode the text stays a single paragraph, so line breaks in it do not start new
  // lines.
  pango_layout_set_single_paragraph_mode(layout, wrap != TextWrap::Wrap);
  PangoAlignment alignment = align == TextAlign::Center ? PANGO_ALIGN_CENTER
                             : align == TextAlign::End  ? PANGO_ALIGN_RIGHT
                                                        : PANGO_ALIGN_LEFT;
  pango_layout_set_alignment(layout, alignment);
}

}  // namespace

// Cached metrics depend on the family, so they are dropped when it changes.
void SetFontFamily(std::string_view families) {
  measurer().family = std::string(families);
  measurer().cache.clear();
}

std::string_view FontFamily() { return measurer().family; }

TextMetrics MeasureText(std::string_view text, float fontSize, bool bold, TextWrap wrap, float width) {
  Measurer& state = measurer();
  // Zeroing the width lets the same one-line text share one cache entry across widths.
  if (wrap != TextWrap::Wrap) width = 0;  // one line: the width does not change the measurement
  // Size and width are scaled by 64 before hashing; multiplying the width part by 4 leaves the low
  // bits for the wrap value. Example: 14.5 px gives 928; width 120 gives 7680 × 4 + wrap.
  std::uint64_t key = HashKey(HashKey(static_cast<Id>(fontSize * 64) ^ (bold ? 1 : 0), text),
                              static_cast<std::int64_t>(std::lround(width * 64)) * 4 + static_cast<int>(wrap));
  auto found = state.cache.find(key);
  // Any differing field is a collision: the text is measured again and the entry overwritten.
  if (found != state.cache.end() && found->second.text == text && found->second.fontSize == fontSize &&
      found->second.bold == bold && found->second.wrap == wrap && found->second.width == width) {
    return found->second.metrics;
  }
  configure(state.layout, text, fontSize, bold, wrap, width, TextAlign::Start);
  int layoutWidth = 0, layoutHeight = 0;
  pango_layout_get_size(state.layout, &layoutWidth, &layoutHeight);
  PangoLayoutIter* iter = pango_layout_get_iter(state.layout);
  int baselineTop = 0, baselineBottom = 0;
  // The first line's vertical range gives the line height; the whole layout's height already
  // covers every line.
  pango_layout_iter_get_line_yrange(iter, &baselineTop, &baselineBottom);
  pango_layout_iter_free(iter);

  TextMetrics metrics;
  metrics.size = {static_cast<float>(layoutWidth) / PANGO_SCALE, static_cast<float>(layoutHeight) / PANGO_SCALE};
  metrics.lineHeight = static_cast<float>(baselineBottom - baselineTop) / PANGO_SCALE;
  // When full, the cache starts over instead of evicting single entries.
  if (state.cache.size() >= kCacheLimit) state.cache.clear();
  state.cache[key] = CacheEntry{std::string(text), fontSize, bold, wrap, width, metrics};
  return metrics;
}

// Uses the same set-up as measurement, so drawn text matches its measured size; only the alignment
// comes from the run.
void ConfigureLayout(PangoLayout* layout, const DrawText& run, std::string_view text) {
  configure(layout, text, run.fontSize, run.bold, run.wrap, run.width, run.align);
}

}  // namespace ui
