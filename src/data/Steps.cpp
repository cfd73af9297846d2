#include "Steps.h"

void runSkippingFailures(std::initializer_list<Step> steps)
{
    for (const Step& step : steps)
        static_cast<void>(step()); // the policy: a failing step is passed over
}

Status runUntilFailure(std::initializer_list<Step> steps)
{
    for (const Step& step : steps) {
        Status status = step();
        if (!status)
            return status;
    }
    return Status::success();
}
