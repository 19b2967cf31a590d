// Frame time of the window's drawing under whatever OpenGL the machine has (Mesa llvmpipe
// under Xvfb in CI), each case including the read-back that makes the frame finish. Run it
// as: xvfb-run -a build/bench/render_bench
//
// BM_DrawFrame: 200 lit, shadow-casting meshes and 50 widgets at 540 x 960.
// BM_GameSceneFight/aa:A/keep:K: a whole frame of "GameScene" in a cat fight at 540 x 960, as
// the window runs it: the runtime's frame (one fixed step), the scene and the HUD drawn, the
// picture shown. aa:1 smooths edges with the filter pass, keep:1 starts each frame from the
// kept picture of what stands still (both as the game draws); the others say what each
// costs or saves. Target for aa:1/keep:1: at most 16 ms of wall time, so the game holds 60
// frames a second. cpu_ms counts every thread's time (the software renderer's too), which
// other work on the machine disturbs less than the wall time.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include "backends/gl/gl_api.h"
#include <sys/resource.h>

#include <memory>
#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/imgui/imgui_widget_painter.h"
#include "backends/sdl/sdl_window.h"
#include "bench/game_stage_fixture.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace paw {
namespace {

/// CPU time of every thread of the process (the software renderer's included).
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BuildCrowd() {
  GameObject& camera = GameObject::Create("Camera");
  camera.transform().localPosition = {0, 6, -14};
  camera.transform().localRotation = Quat::Euler(20, 0, 0);
  camera.AddComponent<Camera>();
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().localRotation = Quat::Euler(50, 30, 0);
  sun.AddComponent<Light>();
  auto floorMaterial = std::make_shared<Material>();
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Plane(40);
  auto& floorRenderer = floor.AddComponent<MeshRenderer>();
  floorRenderer.SetSharedMaterial(floorMaterial);
  floorRenderer.castShadows = false;

  const std::shared_ptr<Mesh> meshes[] = {MeshBuilder::Icosphere(0.4f, 3),
                                          MeshBuilder::Box({0.7f, 0.7f, 0.7f}),
                                          MeshBuilder::Capsule(0.25f, 1)};
  for (int i = 0; i < 199; ++i) {  // with the floor: 200 meshes
    GameObject& go = GameObject::Create("Thing");
    go.transform().localPosition = {static_cast<float>(i % 20) - 9.5f, 0.5f,
                                    static_cast<float>(i / 20) * 1.2f};
    go.AddComponent<MeshFilter>().sharedMesh = meshes[i % 3];
    auto material = std::make_shared<Material>();
    material->color = {0.3f + 0.035f * static_cast<float>(i % 20), 0.5f, 0.8f, 1};
    go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
  }

  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  for (int i = 0; i < 50; ++i) {
    GameObject& go = GameObject::Create("Widget", &canvasObject.transform());
    go.AddComponent<RectTransform>().Place(
        {0, 1}, {10.0f + 100 * static_cast<float>(i % 5), -10.0f - 90 * static_cast<float>(i / 5)},
        {90, 60});
    switch (i % 5) {
      case 0:
        go.AddComponent<Text>().text = "Score " + std::to_string(i);
        break;
      case 1: {
        auto& image = go.AddComponent<Image>();
        image.shape = Image::Shape::Circle;
        image.type = Image::Type::Filled;
        image.fillAmount = 0.6f;
        break;
      }
      case 2:
        go.AddComponent<Slider>().SetValue(0.4f);
        break;
      case 3:
        go.AddComponent<Button>().label = "GO";
        break;
      default:
        go.AddComponent<Image>().shape = Image::Shape::RoundedRectangle;
        break;
    }
  }
}

void BM_DrawFrame(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  SdlWindow window(SdlWindow::Options{"bench", 540, 960, /*hidden=*/true, /*vsync=*/false});
  GlRenderer renderer;
  ImguiWidgetPainter painter;
  Runtime runtime;
  SceneManager::Register("RenderBench", &BuildCrowd);
  runtime.LoadSceneNow("RenderBench");
  Screen::SetSize(540, 960);
  runtime.Frame(1.0 / 60);
  std::uint8_t pixel[4];
  for (auto _ : state) {
    renderer.DrawScene(540, 960);
    painter.Draw(540, 960, 1.0f / 60);
    // Reading a pixel waits for the frame to be finished, as swapping buffers would.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel);
  }
  state.counters["drawn"] = renderer.lastDrawCount();
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A level-1 stage (the opponent cat) that never ends, two seconds into the fight; the
/// player's cat strikes twice a second.
void BM_GameSceneFight(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  SdlWindow window(SdlWindow::Options{"bench", 540, 960, /*hidden=*/true, /*vsync=*/false});
  GlRenderer renderer;
  renderer.SetAntiAliasing(state.range(0) != 0);
  renderer.SetKeepStill(state.range(1) != 0);
  ImguiWidgetPainter painter;
  BenchGameStage stage(1, "pawstrike-render-bench");
  std::uint8_t pixel[4];
  auto frame = [&] {
    stage.Frame();
    renderer.DrawScene(540, 960);
    painter.Draw(540, 960, 1.0f / 50);
    renderer.Present(540, 960);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel);
  };
  // As in the game, the picture has been on screen for a while: what stands still is known.
  for (int i = 0; i < 2 * GlMotionTracker::kSettleFrames; ++i)
    frame();
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state)
    frame();
  state.counters["cpu_ms"] =
      (ProcessCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
  state.counters["drawn"] = renderer.lastDrawCount();
  state.counters["shadow_redraws"] = renderer.shadows().staticRedraws();
  state.counters["still_redraws"] = renderer.stillRedraws();
  state.counters["smoothed_share"] = renderer.lastSmoothedShare();
  state.counters["moving_casters"] = renderer.shadows().dynamicCasters();
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_GameSceneFight)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"aa", "keep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace paw

BENCHMARK_MAIN();
