#pragma once

#include "routines/launcher_view.h"

#include <QStringList>
#include <functional>

// What the dispatch needs of the launcher window beyond what the jobs use.
class DispatchWindow : public LauncherView {
public:
    // The sending layout: the message panel becomes 40 higher than the status label and
    // the window shows only the top bar and that panel.
    virtual void useSendingLayout() = 0;
    // The layout of a missing or unknown mode word: top bar, message panel and the whole
    // information panel with its picture.
    virtual void useWelcomeLayout() = 0;
};

// The work each step runs. The defaults are the document jobs and a queued quit; the
// window supplies the conversion, tests replace any of them.
struct DispatchWork {
    std::function<void()> imprimirEtiquetas;
    std::function<void()> imprimirEtiquetasPreco;
    std::function<void()> gerarCartaCorrecao;
    std::function<void()> gerarPromissorias;
    std::function<void()> gerarOrcamento;
    std::function<void()> enviarEmail;
    std::function<void()> gerarPromocao;
    std::function<void()> gerarCarne;
    std::function<void()> gerarEnderecos;
    // SUMARIO with the conversion: loads the report file and saves it as PDF through a
    // viewer that is never shown.
    std::function<void()> convertReport;
    // Asks the application to end; the rest of the current handler still runs.
    std::function<void()> endApplication;

    DispatchWork();
};

// The launcher's show event: the mode word's work, in fixed steps that are each tested
// on their own (a later step still tests the word after an earlier one matched).
class LauncherDispatch {
public:
    // `arguments`: the command line without the program name; a missing one reads as
    // the empty text. The window must outlive the dispatch.
    LauncherDispatch(QStringList arguments, DispatchWindow& window, DispatchWork work = {});

    // Runs every step once. An exception from a job, the conversion or a status write
    // leaves at once (no later step runs): the caller shows it.
    void run();

private:
    QString word() const;

    QStringList arguments_;
    DispatchWindow& window_;
    DispatchWork work_;
};
