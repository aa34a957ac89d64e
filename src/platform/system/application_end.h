#pragma once

// Asks the application to end: the rest of the current event handler still runs, then the
// message loop stops and the program ends.
void askApplicationToEnd();
