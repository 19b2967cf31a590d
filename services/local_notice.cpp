// LocalNotice holds values only; this file gives the class its home beside its header.
#include "services/local_notice.h"
