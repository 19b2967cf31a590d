// The control case: economy/ and services/ reach each other and the platform headers.
#include "economy/shop.h"
#include "platform/store.h"
#include "services/orvo_google_review.h"
