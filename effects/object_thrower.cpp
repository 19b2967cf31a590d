// ObjectThrower: the counter, the pointer ray and the throw itself.
#include "effects/object_thrower.h"

#include "platform/input.h"
#include "platform/physics.h"

namespace paw {

namespace {
// The counter must pass this before a held pointer throws.
constexpr int kFramesBetweenThrows = 60;
// The step length the throws are tuned for; it holds for the whole game from then on.
constexpr float kThrowingStep = 0.01f;
}  // namespace

void ObjectThrower::Start() {
  mainCam = GameObject::FindWithTag("MainCamera");
  oParent = GameObject::Create("Throwables");
  Time::SetFixedDeltaTime(kThrowingStep);
}

void ObjectThrower::Update() {
  tt += throwRate;
  if (!Input::GetMouseButton(0) || tt <= kFramesBetweenThrows) return;
  tt = 0;

  Camera* camera = mainCam ? mainCam->GetComponent<Camera>() : nullptr;
  if (!camera || !throwable) return;
  const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit)) return;  // sky: nothing to aim at

  // One unit below the eye along the camera's up, so a throw is seen leaving from below the
  // view rather than from the eye itself.
  const Transform& eye = mainCam->transform();
  const Vec3 spawn = ray.origin - eye.up();
  GameObject& copy = Instantiate(*throwable);
  copy.transform().SetPositionAndRotation(spawn, eye.rotation());
  copy.SetActive(true);
  if (auto* body = copy.GetComponent<Rigidbody>())
    body->AddForce((hit.point - spawn).normalized() * throwforce, ForceMode::Force);
  if (oParent) copy.transform().SetParent(&oParent->transform());
  if (auto* renderer = copy.GetComponent<Renderer>())
    if (Material* paint = renderer->material()) paint->color = RandomColor();
}

Color ObjectThrower::RandomColor() {
  const float r = Random::Range(0.0f, 1.0f);
  const float g = Random::Range(0.0f, 1.0f);
  const float b = Random::Range(0.0f, 1.0f);
  return {r, g, b, 1};
}

}  // namespace paw
