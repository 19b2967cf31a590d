// Screenshot: the one place stb_image_write's implementation is compiled.
#include "app/screenshot.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace paw {

// Refuses an empty size or too short a buffer before encoding, as the encoder reads height rows of
// width * 4 bytes: 100 by 50 needs 20000. The size_t casts keep that product from overflowing int.
void Screenshot::WritePng(const std::filesystem::path& file, int width, int height,
                          const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw std::runtime_error("screenshot: no picture to write to \"" + file.string() + "\"");
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4))
    throw std::runtime_error("screenshot: cannot write \"" + file.string() + "\"");
}

}  // namespace paw
