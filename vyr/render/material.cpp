#include "vyr/render/material.h"

#include <SDL2/SDL_opengl.h>

#include "vyr/render/texture_opengl.h"

namespace vyr::render {

namespace {

constexpr GLfloat kWhiteLight[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void PassColour(GLenum which, const Colour& colour) {
  const GLfloat values[4] = {colour.r, colour.g, colour.b, colour.a};
  glMaterialfv(GL_FRONT, which, values);
}

}  // namespace

// The material colours are passed while the light is on and the light is switched off again at
// once, so drawing itself is unlit: the vertex colours times the texture make the picture.
void Material::Bind(const Matrix4& entityTransform, const Matrix4& viewMatrix, const Matrix4&) const {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf((viewMatrix * entityTransform).Data());
  if (!textures_.empty()) {
    glEnable(GL_TEXTURE_2D);
    // Every texture of this renderer is an OpenGL one.
    glBindTexture(GL_TEXTURE_2D, static_cast<const TextureOpenGL*>(textures_.front())->GetName());
  }
  if (lighting_) {
    glLightfv(GL_LIGHT0, GL_AMBIENT, kWhiteLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhiteLight);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
  }
  PassColour(GL_AMBIENT, ambient_);
  PassColour(GL_DIFFUSE, diffuse_);
  PassColour(GL_SPECULAR, specular_);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
}

void Material::Unbind() const {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace vyr::render
