// StaticMeshBuilds: one worker thread per batch, joined before the shapes are touched again.
// The browser build has no threads: there the shapes are built at once.
#include "backends/bullet/static_mesh_builds.h"

#include <system_error>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

#include "backends/bullet/bullet_shape.h"

namespace paw {

namespace {
void BuildAll(const std::vector<std::unique_ptr<BulletShape>>& shapes) {
  for (const auto& shape : shapes)
    shape->BuildStaticMesh();
}
}  // namespace

StaticMeshBuilds::~StaticMeshBuilds() {
  Wait();
}

bool StaticMeshBuilds::SecondCoreFree() {
#if defined(__EMSCRIPTEN__)
  return false;
#elif defined(__linux__)
  // The cores this process may run on (a pinned run may have fewer than the machine).
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return CPU_COUNT(&cores) > 1;
  return std::thread::hardware_concurrency() > 1;
#else
  return std::thread::hardware_concurrency() > 1;
#endif
}

void StaticMeshBuilds::Start(std::vector<std::unique_ptr<BulletShape>> shapes, Place place) {
  Wait();
  shapes_ = std::move(shapes);
  failure_ = nullptr;
  if (shapes_.empty()) return;
  if (place == Place::Aside && SecondCoreFree()) {
    try {
      worker_ = std::thread([this] {
        try {
          BuildAll(shapes_);
        } catch (...) {
          failure_ = std::current_exception();
        }
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had (a limit on threads): built here, as without a second core.
    }
  }
  try {
    BuildAll(shapes_);
  } catch (...) {
    shapes_.clear();  // nothing half built is handed out
    throw;
  }
}

void StaticMeshBuilds::Wait() {
  if (worker_.joinable()) worker_.join();
}

std::vector<std::unique_ptr<BulletShape>> StaticMeshBuilds::Finish() {
  Wait();
  if (failure_) {
    shapes_.clear();
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  return std::exchange(shapes_, {});
}

}  // namespace paw
