// Personnel query: find employees by one field, a date range or a pair of fields, view one, print the found.
#include "Form4.h"

#include "QueryScreens.h"
#include "ScreenRegistry.h"

Form4::Form4()
    : QueryScreen(QueryScreens::personnel())
{
}

void Form4::showScreen() { ScreenRegistry::show<Form4>(); }
