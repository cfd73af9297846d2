// Wage query: find wage records by their employee's data and open the wage form on one.
#include "Form9.h"

#include "QueryScreens.h"
#include "ScreenRegistry.h"

Form9::Form9()
    : QueryScreen(QueryScreens::wages())
{
}

void Form9::showScreen() { ScreenRegistry::show<Form9>(); }
