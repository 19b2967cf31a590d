// FrameTrace: the figures as milliseconds with three decimals (microseconds).
#include "app/frame_trace.h"

#include <cmath>
#include <utility>

#include "app/trace_writer.h"
#include "platform/settings.h"

namespace paw {

namespace {
// Rounds to whole microseconds first, then scales: 0.0123456 s becomes 12345.6, then 12346, then
// 12.346 ms.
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
  // Done in the body, once the members are set, because OnFrameTimed uses them.
  runtime_.AddObserver(*this);
  runtime_.WatchPhaseTimes(true);
}

// The runtime must still be alive here. GameRun sees to that by declaring frameTrace_ after
// runtime_, so the trace goes first.
FrameTrace::~FrameTrace() {
  runtime_.WatchPhaseTimes(false);
  runtime_.RemoveObserver(*this);
}

// Adds each timed frame and writes once every_ of them are in: with 60, the first 59 calls return
// early and the 60th takes the summary and writes it. Frames left over at the end of a run, fewer
// than every_, get no event.
void FrameTrace::OnFrameTimed() {
  const Runtime::Clock& clock = runtime_.clock();
  figures_.Add(clock.unscaledDeltaTime, runtime_.lastPhaseTimes());
  if (figures_.framesAdded() < every_) return;
  const FrameFigures::Summary s = figures_.Take();
  const PhaseTimes& t = s.mean;
  trace_.Write("frame", [&](TraceLine& line) {
    line.Add("frames", s.frames).Add("steps", s.steps).Open("ms");
    const std::pair<const char*, double> phases[] = {{"begin", t.begin},
                                                     {"start", t.start},
                                                     {"fixedUpdate", t.fixedUpdate},
                                                     {"beforePhysics", t.beforePhysics},
                                                     {"physics", t.physics},
                                                     {"contacts", t.contacts},
                                                     {"update", t.update},
                                                     {"animation", t.animation},
                                                     {"routines", t.routines},
                                                     {"end", t.end},
                                                     {"draw", t.draw},
                                                     {"total", t.total()}};
    for (const auto& [phase, seconds] : phases)
      line.Add(phase, Milliseconds(seconds));
    // Ends the ms object opened above, so that the fields below land beside it and not among the
    // phases.
    line.Close();
    // Left out when there is no count, so a reader can tell uncounted from a true 0.
    if (s.allocationsPerFrame) line.Add("allocationsPerFrame", *s.allocationsPerFrame);
    line.Add("bodiesAwake", s.bodiesAwake).Add("bodies", s.bodies);
  });
}

}  // namespace paw
