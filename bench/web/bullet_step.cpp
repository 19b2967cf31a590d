// A Bullet world of 500 boxes falling onto the ground and settling into a heap, stepped at
// 60 steps a second; prints the median time of a step over five runs of 600 steps. Built
// natively and with emscripten by bench/web/bullet_ratio, which says how much slower a step
// is in wasm.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double StepMilliseconds() {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity({0, -9.81f, 0});
  btBoxShape ground({50, 1, 50});
  btBoxShape box({0.25f, 0.25f, 0.25f});
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto add = [&](btCollisionShape& shape, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    states.push_back(
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), &shape, inertia));
    world.addRigidBody(bodies.back().get());
  };
  add(ground, 0, {0, -1, 0});
  for (int i = 0; i < 500; ++i)
    add(box, 1,
        {static_cast<float>(i % 10) * 0.6f - 3, 1 + static_cast<float>(i / 100) * 0.6f,
         static_cast<float>((i / 10) % 10) * 0.6f - 3});
  const auto start = std::chrono::steady_clock::now();
  for (int step = 0; step < 600; ++step)
    world.stepSimulation(1.0f / 60, 0);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto& body : bodies)
    world.removeRigidBody(body.get());
  return ms / 600;
}

}  // namespace

int main() {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run)
    runs.push_back(StepMilliseconds());
  std::sort(runs.begin(), runs.end());
  std::printf("%.4f %.4f %.4f\n", runs[0], runs[2], runs[4]);
}
