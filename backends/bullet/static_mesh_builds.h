// StaticMeshBuilds: the shapes of a scene's static meshes, built on a worker thread while the
// load and the first frame go on, so that neither the load nor the first step waits for
// their trees. The shapes are built from copies of the meshes (BulletShape::TakeStaticMesh)
// and touch nothing else, so what is built is what the main thread would have built; the
// main thread takes them back, waiting if it must, where it first needs them.
#pragma once

#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace paw {

class BulletShape;

class StaticMeshBuilds {
 public:
  /// Where the shapes are built.
  enum class Place {
    /// On a worker thread when this process may run on a second core and can start one;
    /// on the caller's thread otherwise.
    Aside,
    /// On the caller's thread, before Start returns.
    Here,
  };

  StaticMeshBuilds() = default;
  StaticMeshBuilds(const StaticMeshBuilds&) = delete;
  StaticMeshBuilds& operator=(const StaticMeshBuilds&) = delete;
  /// Waits for the shapes still being built, and lets them go.
  ~StaticMeshBuilds();

  /// Builds each of `shapes` (taken, not built) with BulletShape::BuildStaticMesh, in order.
  /// Shapes started before and not finished are waited for and let go.
  void Start(std::vector<std::unique_ptr<BulletShape>> shapes, Place place = Place::Aside);
  /// Whether shapes were started and not yet handed back.
  bool pending() const { return !shapes_.empty(); }
  /// The shapes started, built, in the order given (waiting for the worker); empty when
  /// none are pending. What failed a build on the worker is thrown here.
  std::vector<std::unique_ptr<BulletShape>> Finish();

  /// Whether this process may run on more than one core, so that a worker thread builds
  /// beside the main thread rather than taking its turns.
  static bool SecondCoreFree();

 private:
  void Wait();

  std::vector<std::unique_ptr<BulletShape>> shapes_;
  std::thread worker_;
  std::exception_ptr failure_;  // written by the worker, read after joining it
};

}  // namespace paw
