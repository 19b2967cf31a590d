// PsoftExampleScript: the keys applied to the soft bodies collected at start.
#include "effects/psoft_example_script.h"

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {

namespace {
// How fast E relaxes the meshes: this many times the frame time, as a fraction per frame.
constexpr float kRelaxRate = 8;
// The random dents of T: force and scale, pushed against the vertex normal (inward).
constexpr float kRandomForce = 15;
constexpr float kRandomScale = 1;
// The pointed dent of Y: force and scale, pushed against the surface normal (inward).
constexpr float kPointForce = 35;
constexpr float kPointScale = 0.7f;
}  // namespace

void PsoftExampleScript::Start() {
  psoftBodies.clear();
  for (BSoftBody* body : FindObjectsOfType<BSoftBody>())
    psoftBodies.emplace_back(body);
}

void PsoftExampleScript::Update() {
  if (Input::GetKeyDown(KeyCode::R))
    for (const Ref<BSoftBody>& body : psoftBodies)
      if (body) body->ResetMesh();
  if (Input::GetKey(KeyCode::E))
    for (const Ref<BSoftBody>& body : psoftBodies)
      if (body) body->LerpTowardsOriginal(Time::deltaTime() * kRelaxRate);
  if (Input::GetKey(KeyCode::T))
    for (const Ref<BSoftBody>& body : psoftBodies)
      if (body) body->RandomImpact(kRandomForce, kRandomScale, false);
  if (Input::GetKeyDown(KeyCode::Y)) DentUnderPointer();
}

void PsoftExampleScript::DentUnderPointer() {
  GameObject* eye = GameObject::FindWithTag("MainCamera");
  Camera* camera = eye ? eye->GetComponent<Camera>() : nullptr;
  if (!camera) return;
  RaycastHit hit;
  if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit) || !hit.collider)
    return;
  // The custom depth factor 0 selects the soft body's own forceMultiplier.
  if (auto* body = hit.collider->gameObject().GetComponent<BSoftBody>())
    body->DeformAtPoint(hit.point, hit.normal, kPointForce, kPointScale, false, 0, true);
}

}  // namespace paw
