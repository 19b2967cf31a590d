// What the window shows, read back pixel by pixel: the clear colour where nothing is, light
// and shadow on meshes, and the widgets (text, a radial fill, a hidden widget).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/backends/gl/gl_test_view.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

constexpr int kSize = 200;

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    view = GlTestView::Open(kSize, kSize, whyNot);
    if (!view) GTEST_SKIP() << "no display to open a window on: " << whyNot;
  }
  void TearDown() override {
    if (view) {
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }

  /// A camera at `position` looking along +z (tilted down by `pitch` degrees).
  Camera& AddCamera(Vec3 position, Color background, float pitch = 0) {
    auto& camera = scene.Spawn<Camera>("Camera");
    camera.transform().localPosition = position;
    camera.transform().localRotation = Quat::Euler(pitch, 0, 0);
    camera.backgroundColor = background;
    camera.fieldOfView = 40;
    return camera;
  }
  Light& AddLight(Quat rotation, bool shadows) {
    auto& light = scene.Spawn<Light>("Sun");
    light.transform().localRotation = rotation;
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    light.shadows = shadows;
    return light;
  }
  MeshRenderer& AddMesh(std::shared_ptr<Mesh> mesh, Vec3 at, Color color) {
    auto& go = GameObject::Create("Mesh");
    go.transform().localPosition = at;
    go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    auto& renderer = go.AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>();
    material->color = color;
    material->smoothness = 0;
    renderer.SetSharedMaterial(material);
    return renderer;
  }
  /// A widget of `size` pixels centred on the window, under a canvas of the window's size.
  template <class T>
  T& AddWidget(Vec2 size) {
    if (!canvas) {
      canvas = &scene.Spawn<Canvas>("Canvas");
      canvas->referenceResolution = {kSize, kSize};
    }
    auto& go = GameObject::Create("Widget", &canvas->transform());
    go.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, size);
    return go.AddComponent<T>();
  }
  /// Pixels in the window that differ from the background by more than a little.
  int CountDifferent(GlTestView::Pixel background, int x0 = 0, int x1 = kSize) const {
    int count = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = x0; x < x1; ++x) {
        auto p = view->At(x, y);
        if (std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                std::abs(p.b - background.b) >
            30)
          ++count;
      }
    return count;
  }

  SceneFixture scene;
  std::unique_ptr<GlTestView> view;
  Canvas* canvas = nullptr;
};

TEST_F(GlRendererTest, TheClearColourShowsWhereNothingIs) {
  AddCamera({0, 0, -5}, {0.2f, 0.4f, 0.6f, 1});
  AddMesh(MeshBuilder::Box(), {0, 0, 0}, {1, 0, 0, 1});
  view->Draw();
  for (auto [x, y] : {std::pair{2, 2}, {197, 197}, {5, 150}}) {
    auto p = view->At(x, y);
    EXPECT_NEAR(p.r, 51, 1);
    EXPECT_NEAR(p.g, 102, 1);
    EXPECT_NEAR(p.b, 153, 1);
  }
  EXPECT_GT(view->At(100, 100).r, 150);  // the box is there
  EXPECT_LT(view->At(100, 100).b, 40);
}

TEST_F(GlRendererTest, ALitSphereIsBrighterOnItsLitSideThanAtItsRim) {
  AddCamera({0, 0, -5}, Color::black());
  // The sun shines from the camera's left and a little from the front.
  AddLight(Quat::Euler(0, 60, 0), false);
  AddMesh(MeshBuilder::Icosphere(1, 4), {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
  view->Draw();
  // The sphere's radius on screen: 1 unit at distance 5 with a 40 degree view.
  const float radius = kSize * 0.5f / (5 * std::tan(20 * std::numbers::pi_v<float> / 180)) *
                       (1 / std::sqrt(1 - 1 / 25.0f));
  const int c = kSize / 2;
  const auto litSide = view->At(c - static_cast<int>(radius * 0.5f), c);
  const auto rim = view->At(c + static_cast<int>(radius * 0.93f), c);
  const auto middle = view->At(c, c);
  EXPECT_GT(litSide.luminance(), middle.luminance());
  EXPECT_GT(middle.luminance(), rim.luminance() + 40);
  EXPECT_GT(rim.luminance(), 0);  // the ambient still shows the far side
  EXPECT_EQ(view->At(c + static_cast<int>(radius * 1.1f), c).luminance(), 0);
}

TEST_F(GlRendererTest, AnObjectCastsItsShadowOnTheGround) {
  AddCamera({0, 6, -6}, Color::black(), 45);
  AddLight(Quat::Euler(90, 0, 0), true);  // straight down
  auto& ground = AddMesh(MeshBuilder::Plane(20), {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
  ground.castShadows = false;
  AddMesh(MeshBuilder::Box({1, 1, 1}), {2, 1.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
  scene.Step();
  view->Draw();
  // The camera looks at the origin: the ground under the box lies right of the centre.
  auto& camera = *Camera::current();
  const Vec3 under = camera.WorldToScreenPoint({2, 0, 0});
  const Vec3 open = camera.WorldToScreenPoint({-2, 0, 0});
  const auto shadowed = view->At(static_cast<int>(under.x), static_cast<int>(under.y));
  const auto lit = view->At(static_cast<int>(open.x), static_cast<int>(open.y));
  EXPECT_GT(lit.luminance(), shadowed.luminance() + 60);
  EXPECT_GT(shadowed.luminance(), 0);
}

TEST_F(GlRendererTest, AMeshIsDrawnAsItIsNowAndNotAtAllOnceItsObjectIsDestroyed) {
  AddCamera({0, 0, -5}, Color::black());
  auto mesh = MeshBuilder::Box();
  auto& renderer = AddMesh(mesh, {0, 0, 0}, {1, 0, 0, 1});
  view->Draw();
  auto& camera = *Camera::current();
  const Vec3 moved = camera.WorldToScreenPoint({1.5f, 0, 0});
  ASSERT_GT(view->At(kSize / 2, kSize / 2).r, 150);
  ASSERT_EQ(view->At(static_cast<int>(moved.x), static_cast<int>(moved.y)).r, 0);

  // Edited in place: the same mesh, a new revision.
  std::vector<Vec3> shifted = mesh->vertices();
  for (Vec3& v : shifted)
    v.x += 1.5f;
  mesh->SetVertices(shifted);
  mesh->RecalculateBounds();
  view->Draw();
  EXPECT_EQ(view->At(kSize / 2, kSize / 2).r, 0);
  EXPECT_GT(view->At(static_cast<int>(moved.x), static_cast<int>(moved.y)).r, 150);

  Destroy(renderer.gameObject());
  mesh.reset();
  scene.Step();
  view->Draw();
  EXPECT_EQ(CountDifferent({0, 0, 0}), 0);
}

TEST_F(GlRendererTest, VerticesMovedInPlaceAreDrawnWhereTheyAreNow) {
  AddCamera({0, 0, -5}, Color::black());
  // Two boxes in one mesh, left and right of the middle.
  auto mesh = std::make_shared<Mesh>();
  {
    auto box = MeshBuilder::Box({0.8f, 0.8f, 0.8f});
    std::vector<Vec3> v;
    std::vector<int> tris;
    for (float x : {-1.0f, 1.0f}) {
      const int base = static_cast<int>(v.size());
      for (Vec3 p : box->vertices())
        v.push_back(p + Vec3{x, 0, 0});
      for (int i : box->triangles())
        tris.push_back(base + i);
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(tris);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
  }
  AddMesh(mesh, {0, 0, 0}, {1, 0, 0, 1});
  view->Draw();
  auto& camera = *Camera::current();
  auto redAt = [&](Vec3 world) {
    const Vec3 p = camera.WorldToScreenPoint(world);
    return view->At(static_cast<int>(p.x), static_cast<int>(p.y)).r > 150;
  };
  ASSERT_TRUE(redAt({-1, 0, 0}));
  ASSERT_TRUE(redAt({1, 0, 0}));
  ASSERT_FALSE(redAt({1, 1.2f, 0}));

  // The right box rises, one vertex at a time, in two steps before the next draw.
  const int boxVertices = static_cast<int>(mesh->vertices().size()) / 2;
  for (int step = 0; step < 2; ++step)
    for (int i = boxVertices; i < 2 * boxVertices; ++i)
      mesh->SetVertex(i, mesh->vertices()[static_cast<size_t>(i)] + Vec3{0, 0.6f, 0});
  mesh->RecalculateBounds();
  view->Draw();
  EXPECT_TRUE(redAt({-1, 0, 0})) << "the left box was not sent again and stays";
  EXPECT_FALSE(redAt({1, 0, 0}));
  EXPECT_TRUE(redAt({1, 1.2f, 0}));

  // Then the left box alone comes down.
  for (int i = 0; i < boxVertices; ++i)
    mesh->SetVertex(i, mesh->vertices()[static_cast<size_t>(i)] + Vec3{0, -1.2f, 0});
  mesh->RecalculateBounds();
  view->Draw();
  EXPECT_FALSE(redAt({-1, 0, 0}));
  EXPECT_TRUE(redAt({-1, -1.2f, 0}));
  EXPECT_TRUE(redAt({1, 1.2f, 0}));
}

TEST_F(GlRendererTest, ATextWidgetDrawsItsLettersInsideItsRectangle) {
  AddCamera({0, 0, -5}, Color::black());
  auto& text = AddWidget<Text>({160, 60});
  text.text = "PAW";
  text.fontSize = 40;
  text.color = {1, 1, 0, 1};
  view->Draw();
  int letters = 0, outside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      auto p = view->At(x, y);
      const bool yellow = p.r > 200 && p.g > 200 && p.b < 60;
      const bool inRect = x >= 20 && x < 180 && y >= 70 && y < 130;
      if (yellow) (inRect ? letters : outside)++;
    }
  EXPECT_GT(letters, 300);
  EXPECT_EQ(outside, 0);
  text.text = "";
  view->Draw();
  EXPECT_EQ(CountDifferent({0, 0, 0}), 0);
}

TEST_F(GlRendererTest, AHalfRadialFillCoversHalfItsDisc) {
  AddCamera({0, 0, -5}, Color::black());
  auto& image = AddWidget<Image>({120, 120});
  image.shape = Image::Shape::Circle;
  image.color = {1, 0, 0, 1};
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Radial360;
  image.fillAmount = 0.5f;  // clockwise from the top: the right half
  view->Draw();
  const float halfDisc = std::numbers::pi_v<float> * 60 * 60 / 2;
  const int right = CountDifferent({0, 0, 0}, kSize / 2, kSize);
  const int left = CountDifferent({0, 0, 0}, 0, kSize / 2);
  EXPECT_NEAR(right, halfDisc, halfDisc * 0.03f);
  EXPECT_LT(left, 130);  // at most the edge along the cut
  image.fillAmount = 1;
  view->Draw();
  EXPECT_NEAR(CountDifferent({0, 0, 0}), 2 * halfDisc, halfDisc * 0.05f);
}

TEST_F(GlRendererTest, AHiddenWidgetDrawsNothing) {
  AddCamera({0, 0, -5}, Color::black());
  auto& image = AddWidget<Image>({100, 100});
  image.color = {0, 1, 0, 1};
  auto& button = AddWidget<Button>({100, 40});
  button.label = "GO";
  view->Draw();
  ASSERT_GT(CountDifferent({0, 0, 0}), 1000);  // both show

  image.gameObject().SetActive(false);
  button.enabled = false;
  view->Draw();
  EXPECT_EQ(CountDifferent({0, 0, 0}), 0);
  image.gameObject().SetActive(true);
  image.color.a = 0;
  view->Draw();
  EXPECT_EQ(CountDifferent({0, 0, 0}), 0);
}

}  // namespace
}  // namespace paw
