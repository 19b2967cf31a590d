// ExitStatusOf: the one place a run's failures are turned into statuses.
#include "app/exit_status.h"

#include <iostream>

#include "app/message_text.h"
#include "app/usage_error.h"
#include "platform/store.h"

namespace paw {

int ExitStatusOf(const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    std::cerr << "pawstrike: " << OneLineText(e.what(), 2000) << "\n";
    return 2;
  } catch (const StoreError& e) {
    std::cerr << "pawstrike: " << OneLineText(e.what(), 2000) << "\n";
    return 3;
  }
}

}  // namespace paw
