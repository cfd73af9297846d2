#pragma once
// The three query screens as configurations of the one design.
#include "QueryScreenConfig.h"

namespace QueryScreens {

QueryScreenConfig personnel(); // Form4
QueryScreenConfig wages(); // Form9
QueryScreenConfig training(); // Form13

} // namespace QueryScreens
