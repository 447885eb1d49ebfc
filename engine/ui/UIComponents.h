#pragma once
// Registers the UI toolkit with the template loader: its component types and methods,
// the rectangle transforms that "rect" entries build, and animation clips as assets.
// Call once at start-up, beside Templates::Install() (it calls it); safe to call again.

namespace rig {

void RegisterUIComponents();

}  // namespace rig
