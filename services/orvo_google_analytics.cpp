// OrvoGoogleAnalytics: no behaviour of its own; this file keeps the class's pair complete.
#include "services/orvo_google_analytics.h"
