// Screenshot: writes RGBA pixels (top row first) as a PNG with stb_image_write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace paw {

class Screenshot {
 public:
  /// Throws std::runtime_error naming the file when it cannot be written.
  static void WritePng(const std::filesystem::path& file, int width, int height,
                       const std::vector<std::uint8_t>& rgba);
};

}  // namespace paw
