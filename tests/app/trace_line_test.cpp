// TraceLine writes, byte for byte, what nlohmann-json's dump writes for the same object: the
// trace of a run reads the same as it did when its lines were JSON objects.
#include "app/trace_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace paw {
namespace {

using Json = nlohmann::ordered_json;

std::string Dumped(const Json& object) {
  return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

/// The line of one field, by the line and by the library.
template <class Value>
void ExpectSameField(const Value& value, const Json& asJson) {
  TraceLine line;
  line.Start();
  line.Add("k", value);
  line.Finish();
  EXPECT_EQ(line.text(), Dumped(Json{{"k", asJson}}));
}

TEST(TraceLineTest, NumbersAsTheLibraryWritesThem) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -3.0,
                            0.1,
                            1e-5,
                            0.0001,
                            123456789012345.0,
                            1234567890123456.0,
                            1e21,
                            1e-300,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const double d : doubles)
    ExpectSameField(d, Json(d));
  const float floats[] = {0.1f, 0.016666668f, 95.31667f, -1e-7f, 3e38f, 1000000.0f, 16.5f};
  for (const float f : floats)
    ExpectSameField(f, Json(f));
  // Many floats of every size, as energies, forces and times are.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    ExpectSameField(f, Json(f));
    if (HasFailure()) return;
  }
  const std::int64_t integers[] = {0, -1, 42, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t n : integers)
    ExpectSameField(n, Json(n));
  ExpectSameField(std::numeric_limits<std::uint64_t>::max(),
                  Json(std::numeric_limits<std::uint64_t>::max()));
  ExpectSameField(std::size_t{7}, Json(std::size_t{7}));
  ExpectSameField(true, Json(true));
  ExpectSameField(false, Json(false));
}

TEST(TraceLineTest, TextEscapedAsTheLibraryEscapesIt) {
  static constexpr char kControls[] = "nul \0 and \x01 \x1f \x7f";
  const std::string texts[] = {
      "",
      "PlayerCat",
      "say \"hi\" \\ back",
      "tab\tnew line\nreturn\rfeed\fback\b",
      std::string(kControls, sizeof kControls - 1),
      "Username: root\nUser ID: 1f2e",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1",  // valid UTF-8
      "bad \xff byte",
      "cut \xe2\x82",
      "\xc3",
      "late \xc3\xa9 then \x80 and \"quote\"",
  };
  for (const std::string& text : texts) {
    ExpectSameField(text, Json(text));
    ExpectSameField(std::string_view(text), Json(text));
  }
  ExpectSameField("plain", Json("plain"));
}

TEST(TraceLineTest, ObjectsFieldsInOrderAndNested) {
  TraceLine line;
  // Each line starts afresh in the same buffer.
  for (int round = 0; round < 2; ++round) {
    line.Start();
    line.Add("frame", 12).Add("t", 0.2f).Add("ev", "frame").Open("ms");
    line.Add("begin", 0.001).Add("total", 1.5).Close();
    line.Add("empty", Json::object()).Open("open");
    line.Finish();  // closes what is still open
    EXPECT_EQ(line.text(), Dumped(Json{{"frame", 12},
                                       {"t", 0.2f},
                                       {"ev", "frame"},
                                       {"ms", {{"begin", 0.001}, {"total", 1.5}}},
                                       {"empty", Json::object()},
                                       {"open", Json::object()}}));
  }
  // A JSON value of any kind, as the library dumps it.
  const Json values = {{"keys", 3},
                       {"values", {{"Gold", 100}, {"Level", -2}, {"Best", 1.25}}},
                       {"list", {1, "two", nullptr, 3.5}},
                       {"none", nullptr},
                       {"text", "a\"b"},
                       {"yes", true}};
  line.Start();
  for (const auto& [key, value] : values.items())
    line.Add(key, value);
  line.Finish();
  EXPECT_EQ(line.text(), Dumped(values));
}

}  // namespace
}  // namespace paw
