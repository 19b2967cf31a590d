// FrameTrace: the figures as milliseconds with three decimals (microseconds).
#include "app/frame_trace.h"

#include <cmath>

#include "app/trace_writer.h"
#include "platform/settings.h"

namespace paw {

namespace {
double Milliseconds(double seconds) {
  return std::round(seconds * 1e6) / 1e3;
}
}  // namespace

void FrameTrace::DeclareSettings() {
  Settings::Declare(kEverySetting, 0,
                    "Every N frames the trace gets a \"frame\" event with the mean phase times "
                    "of those frames (0: none)");
}

FrameTrace::FrameTrace(TraceWriter& trace, Runtime& runtime, const BulletPhysics* physics,
                       int every)
    : trace_(trace), runtime_(runtime), figures_(runtime, physics), every_(every) {
  runtime_.AddObserver(*this);
}

FrameTrace::~FrameTrace() {
  runtime_.RemoveObserver(*this);
}

void FrameTrace::OnFrameTimed() {
  const Runtime::Clock& clock = runtime_.clock();
  figures_.Add(clock.unscaledDeltaTime, runtime_.lastPhaseTimes());
  if (figures_.framesAdded() < every_) return;
  const FrameFigures::Summary s = figures_.Take();
  const PhaseTimes& t = s.mean;
  nlohmann::ordered_json ms = {{"begin", Milliseconds(t.begin)},
                               {"start", Milliseconds(t.start)},
                               {"fixedUpdate", Milliseconds(t.fixedUpdate)},
                               {"beforePhysics", Milliseconds(t.beforePhysics)},
                               {"physics", Milliseconds(t.physics)},
                               {"contacts", Milliseconds(t.contacts)},
                               {"update", Milliseconds(t.update)},
                               {"animation", Milliseconds(t.animation)},
                               {"routines", Milliseconds(t.routines)},
                               {"end", Milliseconds(t.end)},
                               {"draw", Milliseconds(t.draw)},
                               {"total", Milliseconds(t.total())}};
  nlohmann::ordered_json fields = {{"frames", s.frames}, {"steps", s.steps}, {"ms", ms}};
  if (s.allocationsPerFrame) fields["allocationsPerFrame"] = *s.allocationsPerFrame;
  fields["bodiesAwake"] = s.bodiesAwake;
  fields["bodies"] = s.bodies;
  trace_.Write("frame", std::move(fields));
}

}  // namespace paw
