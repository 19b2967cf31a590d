// ExitStatusOf: how a run's failures become the command line's exit status and one line on
// standard error: 2 for bad usage, 3 when the save store cannot be used.
#pragma once

#include <functional>

namespace paw {

/// Runs `body` and returns its status, or the status of the failure it threw, said in one line.
int ExitStatusOf(const std::function<int()>& body);

}  // namespace paw
