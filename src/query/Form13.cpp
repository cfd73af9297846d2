// Training query: find training records by their employee's data and open the training form on one.
#include "Form13.h"

#include "QueryScreens.h"
#include "ScreenRegistry.h"

Form13::Form13()
    : QueryScreen(QueryScreens::training())
{
}

void Form13::showScreen() { ScreenRegistry::show<Form13>(); }
