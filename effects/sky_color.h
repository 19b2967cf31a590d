// SkyColor: the sky and the light of one background. While its object is active it paints
// the clear colour of every camera of the scene and, when it tints the light, the colour and
// ambient of every light, each frame, so that the background that is showing gives the sky
// whichever backgrounds were switched on or off before it, and in whatever order.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace paw {

class SkyColor : public Behaviour<SkyColor> {
 public:
  /// The clear colour of the cameras (sRGB, as the window shows it).
  Color color{0.4f, 0.55f, 0.75f, 1};
  /// Also colour the sun and its ambient: a sunset's warm light, a night's cold one.
  bool tintLight = true;
  Color sunColor = Color::white();
  Color ambientColor{0.35f, 0.37f, 0.42f, 1};

  /// Finds every camera and light of the scene, switched on or not, and paints them at once.
  void Start() override;
  /// Paints them again: whichever background was switched on last, the one showing wins.
  void Update() override;

 private:
  void Paint(Camera& camera) const;
  void Paint(Light& light) const;
  void PaintAll();

  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Light>> lights_;
};

}  // namespace paw
