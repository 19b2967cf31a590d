// The trace's "frame" events: with trace.frameEvery=N, one every N frames with the figures of
// those frames (phase times that add up to the frame, steps, bodies); without it, none.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

std::vector<nlohmann::json> FrameEvents(const std::filesystem::path& trace) {
  std::vector<nlohmann::json> frames;
  for (const nlohmann::json& line : JsonLines(trace))
    if (line["ev"] == "frame") frames.push_back(line);
  return frames;
}

TEST(FrameTraceTest, EveryNFramesTheFiguresOfThoseFrames) {
  TempDir dir("pawstrike-frame-trace");
  ASSERT_EQ(RunGame(dir.path(),
                    "--headless --frames 300 --data-dir data --trace t.jsonl "
                    "--set trace.frameEvery=100"),
            0)
      << ReadText(dir.path() / "err.txt");
  const std::vector<nlohmann::json> frames = FrameEvents(dir.path() / "t.jsonl");
  ASSERT_EQ(frames.size(), 3u);
  for (size_t i = 0; i < frames.size(); ++i) {
    const nlohmann::json& f = frames[i];
    EXPECT_EQ(f["frame"], 100 * (i + 1));
    EXPECT_EQ(f["frames"], 100);
    // 1/60 s frames and 1/50 s steps: five steps every six frames.
    EXPECT_NEAR(f["steps"].get<int>(), 83, 1);
    const nlohmann::json& ms = f["ms"];
    double parts = 0;
    for (const char* phase : {"begin", "start", "fixedUpdate", "beforePhysics", "physics",
                              "contacts", "update", "animation", "routines", "end", "draw"})
      parts += ms[phase].get<double>();
    EXPECT_NEAR(parts, ms["total"].get<double>(), 0.02);
    EXPECT_GT(ms["physics"].get<double>(), 0);
    EXPECT_GT(f["bodies"].get<int>(), 10);
    EXPECT_LE(f["bodiesAwake"].get<int>(), f["bodies"].get<int>());
#if !defined(__SANITIZE_ADDRESS__)  // a sanitizer's operator new is its own: no count there
    EXPECT_TRUE(f.contains("allocationsPerFrame")) << "the game counts its allocations";
#endif
  }
}

TEST(FrameTraceTest, NoneUnlessAskedFor) {
  TempDir dir("pawstrike-frame-trace-off");
  ASSERT_EQ(RunGame(dir.path(), "--headless --frames 120 --data-dir data --trace t.jsonl"), 0);
  EXPECT_TRUE(FrameEvents(dir.path() / "t.jsonl").empty());
}

}  // namespace
}  // namespace paw
