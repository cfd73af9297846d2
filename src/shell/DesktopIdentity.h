#pragma once
// What the desktop shows of the program: its windows' icon, and the menu entry (desktop file) the
// windows belong to, which task bars match them against.

void setDesktopIdentity();
