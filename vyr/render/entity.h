#pragma once

#include "vyr/render/matrix.h"

namespace vyr::render {

// Something placed in the world by a transform (identity at construction).
class Entity {
 public:
  virtual ~Entity() = default;

  // Moves the entity: the transform's translation becomes the position.
  void SetPosition(Vector3 position) {
    transform_(0, 3) = position.x;
    transform_(1, 3) = position.y;
    transform_(2, 3) = position.z;
  }

  const Matrix4& GetTransform() const { return transform_; }
  Matrix4& GetTransform() { return transform_; }

 protected:
  Matrix4 transform_;
};

// The viewer: an entity whose transform places the eye; drawing sees the world through the
// inverse of that transform.
class Camera : public Entity {
 public:
  Matrix4 GetViewMatrix() const { return transform_.AffineInverse(); }
};

}  // namespace vyr::render
