#pragma once
// Draws the UI model with the OpenGL renderer: every active root canvas (by sorting
// order) and its tree in sibling order; images with sprites, placeholders or flat
// colours (horizontal and vertical fills), raw images (camera textures too), text
// labels, drop shadows, masks as scissor rectangles, and canvas-group alpha.
// Rich text on one line keeps each run's colour, weight and size; text of several
// lines is drawn in the style of its first run. Inline sprites of rich text come from the
// text's sprite set (Text::SetSpriteFolder) on one-line texts; longer texts leave them out.

namespace rig {

class GlRenderer;

class UiDrawer {
public:
    static void Draw(GlRenderer& renderer);
};

}  // namespace rig
