// OrvoGoogleAnalytics: kept in the scene as the analytics SDK's anchor; it does nothing by
// itself (the game manager initialises the SDK and sends the events).
#pragma once

#include "platform/engine.h"

namespace paw {

class OrvoGoogleAnalytics : public Behaviour<OrvoGoogleAnalytics> {};

}  // namespace paw
