#pragma once

#include <vector>

#include "vyr/render/colour.h"
#include "vyr/render/matrix.h"
#include "vyr/render/texture.h"

namespace vyr::render {

// How a shape is coloured: three material colours, textures (the first is drawn) and whether it is
// lit. Bind sets the device up for drawing with it; Unbind puts the defaults back. A material is
// also what the GUI hands its library as a texture identifier.
class Material {
 public:
  // Loads entityTransform × viewMatrix as the model-view matrix; the projection stays as the
  // renderer set it up.
  void Bind(const Matrix4& entityTransform, const Matrix4& viewMatrix, const Matrix4& projection) const;
  void Unbind() const;

  // The material does not own its textures.
  void AddTexture(Texture* texture) { textures_.push_back(texture); }
  void SetDiffuseColour(const Colour& colour) { diffuse_ = colour; }
  void SetLighting(bool lighting) { lighting_ = lighting; }


 private:
  Colour ambient_{1.0f, 1.0f, 1.0f, 1.0f};
  Colour diffuse_{1.0f, 1.0f, 1.0f, 1.0f};
  Colour specular_{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Texture*> textures_;
  bool lighting_ = false;
};

}  // namespace vyr::render
