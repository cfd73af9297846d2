#pragma once
// The error policies of event handlers, so that each handler states its policy in one word.
#include "Status.h"

#include <functional>
#include <initializer_list>

using Step = std::function<Status()>;

// Runs every step; a failing step is skipped and the next one runs.
void runSkippingFailures(std::initializer_list<Step> steps);

// Runs the steps until one fails and returns that failure (success when all ran).
Status runUntilFailure(std::initializer_list<Step> steps);
