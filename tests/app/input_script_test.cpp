// InputScript replay: a tap is a press in its frame and a release in the next, keys last
// one frame, focus and clock lines run in file order before their frame.
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usage_error.h"

namespace paw {
namespace {

// Replays JSON lines through InputScript and checks what it lets through and what it refuses. A
// Replay parses its text when it is built; Run then applies frames 0 to last to a single
// InputFrame that it never resets, so clearing what lasts one frame is left to the script. Hooks
// and loop write to the same list, and a frame's marker is added after its Apply, so whatever
// stands before "frame 2" ran ahead of that frame. The refusal tests call Parse directly and read
// the message of the UsageError.
struct Replay {
  explicit Replay(const char* text) : script(InputScript::Parse(text, "script.jsonl")) {}

  /// Applies frames 0..last and records the input each frame would have seen.
  void Run(int last) {
    // The hooks are given by position: focus, clock, click. Their order here has to match the
    // fields of Hooks.
    InputScript::Hooks hooks{
        [this](bool f) { actions.push_back("focus " + std::string(f ? "on" : "off")); },
        [this](double s) {
          // The cast drops the fraction, so the entry reads "clock 3600" and not "clock
          // 3600.000000".
          actions.push_back("clock " + std::to_string(static_cast<long long>(s)));
        },
        [this](const std::string& name) { actions.push_back("click " + name); }};
    for (int frame = 0; frame <= last; ++frame) {
      script.Apply(frame, next, hooks);
      // Frame 0 is applied but not recorded; what it leaves in `next` is seen in frame 1. A copy
      // is stored, as `next` goes on changing.
      if (frame >= 1) frames.push_back(next);
      actions.push_back("frame " + std::to_string(frame));
    }
  }

  InputScript script;
  InputFrame next;
  std::vector<InputFrame> frames;  ///< frames[k - 1] is frame k
  std::vector<std::string> actions;
};

TEST(InputScriptTest, TapPressesInItsFrameAndReleasesInTheNext) {
  Replay replay("{\"frame\":2,\"tap\":[10,20]}\n{\"frame\":3,\"key\":\"space\"}\n");
  replay.Run(4);
  // Indexes run one behind the frames: the tap of frame 2 shows in f[1] and its release in f[2],
  // the frame that also gets the space key.
  const auto& f = replay.frames;
  EXPECT_FALSE(f[0].pointerDown || f[0].pointerHeld || f[0].pointerUp);
  EXPECT_TRUE(f[1].pointerDown && f[1].pointerHeld && !f[1].pointerUp);
  EXPECT_EQ(f[1].pointerPosition, Vec3(10, 20, 0));
  EXPECT_TRUE(!f[2].pointerDown && !f[2].pointerHeld && f[2].pointerUp);
  EXPECT_FALSE(f[3].pointerUp) << "released once";
  EXPECT_EQ(f[3].pointerPosition, Vec3(10, 20, 0)) << "the pointer stays where it was";

  // The key arrays are indexed by the numeric value of the KeyCode.
  auto space = static_cast<size_t>(KeyCode::Space);
  EXPECT_FALSE(f[1].keysDown[space]);
  EXPECT_TRUE(f[2].keysDown[space] && f[2].keysHeld[space]);
  EXPECT_FALSE(f[3].keysDown[space] || f[3].keysHeld[space]);
}

TEST(InputScriptTest, KeyNamesMapToTheirCodes) {
  Replay replay(
      "{\"frame\":1,\"key\":\"a\"}\n{\"frame\":1,\"key\":\"z\"}\n{\"frame\":1,\"key\":\"0\"}\n"
      "{\"frame\":1,\"key\":\"9\"}\n{\"frame\":1,\"key\":\"f11\"}\n{\"frame\":1,\"key\":"
      "\"return\"}");
  replay.Run(1);
  std::vector<KeyCode> down;
  // Walks the codes in numeric order, so the expected list follows KeyCode and not the script:
  // Return comes first although its line is the last.
  for (size_t k = 0; k < replay.frames[0].keysDown.size(); ++k)
    if (replay.frames[0].keysDown[k]) down.push_back(static_cast<KeyCode>(k));
  EXPECT_EQ(down, (std::vector<KeyCode>{KeyCode::Return, KeyCode::F11, KeyCode::A, KeyCode::Z,
                                        KeyCode::Alpha0, KeyCode::Alpha9}));
}

TEST(InputScriptTest, FocusAndClockRunBeforeTheirFrameInFileOrder) {
  // The lines are not sorted by frame on purpose: the one for frame 0 stands second and still runs
  // first, while the two for frame 2 keep their order in the file.
  Replay replay(
      "{\"frame\":2,\"focus\":false}\n{\"frame\":0,\"clock_advance\":60}\n"
      "{\"frame\":2,\"clock_advance\":3600}\n{\"frame\":3,\"focus\":true}\n");
  replay.Run(3);
  EXPECT_EQ(replay.actions,
            (std::vector<std::string>{"clock 60", "frame 0", "frame 1", "focus off", "clock 3600",
                                      "frame 2", "focus on", "frame 3"}));
}

TEST(InputScriptTest, ClicksRunInTheirFrameAndThoseOfFrameZeroInTheFirst) {
  Replay replay("{\"frame\":2,\"click\":\"PlayButton\"}\n{\"frame\":0,\"click\":\"Early\"}\n");
  replay.Run(2);
  EXPECT_EQ(replay.actions, (std::vector<std::string>{"frame 0", "click Early", "frame 1",
                                                      "click PlayButton", "frame 2"}));
}

TEST(InputScriptTest, PressOfFrameZeroIsSeenByTheFirstFrame) {
  Replay replay("{\"frame\":0,\"tap\":[1,1]}\n");
  replay.Run(2);
  EXPECT_TRUE(replay.frames[0].pointerDown);
  EXPECT_TRUE(replay.frames[1].pointerUp);
}

TEST(InputScriptTest, ErrorNamesFileAndLineCountingBlankLines) {
  try {
    // Four lines: a good one, an empty one, one of three spaces, and the fractional frame, so the
    // message must say 4 and not 2.
    InputScript::Parse("{\"frame\":1,\"focus\":true}\n\n   \n{\"frame\":1.5,\"focus\":true}\n",
                       "script.jsonl");
    FAIL() << "a fractional frame is refused";
  } catch (const UsageError& e) {
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(std::string(e.what()).rfind("script.jsonl:4: ", 0), 0u) << e.what();
  }
}

// A line the script refuses, and a phrase its message must hold.
struct RefusedLine {
  const char* name;
  std::string line;
  const char* phrase;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedLine. It prints the name alone, as a case's line can be over 200,000 characters long.
void PrintTo(const RefusedLine& c, std::ostream* out) {
  *out << c.name;
}

// Wraps a 1 in `depth` pairs of brackets: Nested(2) gives [[1]].
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + "1" +
         std::string(static_cast<std::size_t>(depth), ']');
}

class InputScriptRefuses : public ::testing::TestWithParam<RefusedLine> {};

// Whatever a line holds, its refusal is one line of bounded length that names file and line.
TEST_P(InputScriptRefuses, TheLineInOneShortLine) {
  const RefusedLine& c = GetParam();
  try {
    InputScript::Parse("{\"frame\":1,\"focus\":true}\n" + c.line + "\n", "script.jsonl");
    FAIL() << "the line was accepted";
  } catch (const UsageError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("script.jsonl:2: ", 0), 0u) << what;
    EXPECT_NE(what.find(c.phrase), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    EXPECT_LT(what.size(), 400u) << what.substr(0, 400);
  }
}

// Far longer than the 400 characters a message must stay under, so quoting it whole would fail the
// length check.
const std::string kLongText(100000, 'x');

// The numbers probe different limits: 9.3e18 is just above the largest signed 64-bit integer
// (about 9.22e18), 1e11 fits one but is still refused, 1e30 fits a float, and -1e300 is beyond a
// float's range. The field name with \\n holds a JSON escape, so the parsed name has a real
// newline that the message must escape again.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptRefuses,
    ::testing::Values(
        RefusedLine{"DeeplyNestedTap", "{\"frame\":1,\"tap\":" + Nested(100000) + "}", "\"tap\""},
        RefusedLine{"DeeplyNestedFrame", "{\"frame\":" + Nested(20000) + ",\"focus\":true}",
                    "\"frame\""},
        RefusedLine{"HugeKeyName", "{\"frame\":1,\"key\":\"" + kLongText + "\"}", "unknown key"},
        RefusedLine{"HugeFieldName", "{\"frame\":1,\"" + kLongText + "\":1}", "unknown field"},
        RefusedLine{"FieldNameWithNewline", "{\"frame\":1,\"ta\\np\":[1,2]}",
                    "unknown field \"ta\\np\""},
        RefusedLine{"ClockAdvanceOverflowsSeconds", "{\"frame\":1,\"clock_advance\":9.3e18}",
                    "\"clock_advance\""},
        RefusedLine{"ClockAdvanceOfCenturies", "{\"frame\":1,\"clock_advance\":1e11}",
                    "\"clock_advance\""},
        RefusedLine{"TapFarOutside", "{\"frame\":1,\"tap\":[1e30,5]}", "\"tap\""},
        RefusedLine{"TapBelowFloats", "{\"frame\":1,\"tap\":[5,-1e300]}", "\"tap\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScriptTest, AFileNameWithANewlineStaysOnOneLine) {
  try {
    // Here the newline is in the file name, which the message must escape as well, since it opens
    // with that name.
    InputScript::Parse("{\"frame\":1}\n", "odd\nname.jsonl");
    FAIL() << "a line without an action is refused";
  } catch (const UsageError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    EXPECT_NE(what.find("odd\\nname.jsonl:1: "), std::string::npos) << what;
  }
}

// The counterpart of the refused ranges: these values must pass unchanged. 3153600000 does not fit
// a signed 32-bit integer, so it also shows that the seconds are not narrowed on the way to the
// hook.
TEST(InputScriptTest, ValuesAtTheEdgeOfTheRangeAreKept) {
  Replay replay(
      "{\"frame\":1,\"clock_advance\":3153600000}\n{\"frame\":1,\"tap\":[-100000,100000]}\n");
  replay.Run(1);
  EXPECT_EQ(replay.actions, (std::vector<std::string>{"frame 0", "clock 3153600000", "frame 1"}));
  EXPECT_EQ(replay.frames[0].pointerPosition, Vec3(-100000, 100000, 0));
}

}  // namespace
}  // namespace paw
