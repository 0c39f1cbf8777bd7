#pragma once

#include <memory>

#include "vyr/render/material.h"
#include "vyr/render/texture_opengl.h"

struct ImFont;

namespace vyr::gui {

// A font added to a GUI's atlas (GUI::LoadFont), with the atlas picture as it was rebuilt for it:
// a texture and the material that is the atlas's texture identifier. Owned by whoever loaded it,
// and kept as long as the GUI draws with it.
struct Font {
  ImFont* font = nullptr;
  vyr::render::TextureOpenGL atlasTexture;
  vyr::render::Material atlasMaterial;
};

}  // namespace vyr::gui
