#pragma once

// Loads Qt's Brazilian Portuguese catalogue (qtbase_pt_BR.qm, from the Qt translations
// folder) into the application, whatever the machine's locale: Qt's own texts (the buttons
// of message boxes, the print and file dialogs) then read in Portuguese like the rest of the
// tool. Only the texts change: dates and numbers keep the system's formats. Needs the application
// object; false when the catalogue cannot be loaded, in which case Qt keeps its English texts.
bool installQtPortuguese();
