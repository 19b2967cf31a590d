// The component runtime as the game sees it: objects, components, transforms, weak
// references, routines and the service answers they await, callbacks bound to components,
// time, scenes, random numbers, the main-thread queue and the log.
#pragma once

#include "platform/engine/application.h"
#include "platform/engine/callback_binding.h"
#include "platform/engine/completion.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/services.h"
#include "platform/settings.h"
