#pragma once
// Qt's own texts (standard buttons, the edit menu of text boxes, print and file dialogs) in
// Simplified Chinese, like every other text of the program.

// Installs Qt's Chinese translation in the application; false when its file is missing, in
// which case those texts stay English.
bool installQtTranslation();
