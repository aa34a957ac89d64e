#pragma once

#include <QString>
#include <QStringList>

// Texts shared by the launcher and the viewer for the whole run; both start empty.

// Argument 1 exactly as the command line holds it (not normalised).
extern QString modoExecucao;
// Argument 2 exactly as the command line holds it: the report file to view or convert.
extern QString arquivoVisualizacao;

// The command line without the program name, exactly as the calling program passed it;
// set once by start-up. QCoreApplication::arguments() is not this list: it lacks the
// options that Qt takes for itself (-style, -reverse...), so the later ones would move.
extern QStringList commandArguments;
