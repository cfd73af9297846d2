#include "Steps.h"

void runSkippingFailures(std::initializer_list<Step> steps)
{
    for (const Step& step : steps)
        step();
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
