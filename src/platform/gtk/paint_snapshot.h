// Painting a frame's draw list into a GtkSnapshot: a function of the list and the scale alone,
// with the texture cache and one reusable text layout as its only state.
#pragma once

#include <gtk/gtk.h>

#include "platform/gtk/texture_cache.h"
#include "platform/ui/draw_list.h"

namespace gtkp {

struct PaintResources {
  TextureCache& textures;
  PangoLayout* layout;  // reconfigured for every text run
};

// Appends `list` to `snapshot` at `scale` device pixels per logical pixel. Clips left open by
// an unbalanced list are closed at the end; an unmatched pop is ignored.
void PaintDrawList(GtkSnapshot* snapshot, const ui::DrawList& list, float scale, const PaintResources& resources);

// The Pango context the toolkit measures text with: paint with the same, or a run that just
// fits could be cut with "…".
PangoContext* TextContext();

}  // namespace gtkp
