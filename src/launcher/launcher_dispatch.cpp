#include "launcher/launcher_dispatch.h"

#include "documents/document_jobs.h"
#include "launcher/mode_word.h"
#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/journal.h"
#include "platform/system/windows_path.h"
#include "routines/file_routines.h"
#include "routines/globals.h"
#include "routines/status_files.h"
#include "sending/email_job.h"

#include <QFile>

using namespace Qt::StringLiterals;

DispatchWork::DispatchWork()
    : imprimirEtiquetas(::imprimirEtiquetas), imprimirEtiquetasPreco(::imprimirEtiquetasPreco),
      gerarCartaCorrecao(::gerarCartaCorrecao), gerarPromissorias(::gerarPromissorias),
      gerarOrcamento(::gerarOrcamento), enviarEmail(::enviarEmail), gerarPromocao(::gerarPromocao),
      gerarCarne(::gerarCarne), gerarEnderecos(::gerarEnderecos), convertReport([] {}),
      endApplication(askApplicationToEnd) {}

LauncherDispatch::LauncherDispatch(QStringList arguments, DispatchWindow& window, DispatchWork work)
    : arguments_(std::move(arguments)), window_(window), work_(std::move(work)) {}

namespace {

// A status line of a mode that nobody watches. When it cannot be written (the file was
// proved writable at start-up, so something changed since), the reason goes to the
// standard error stream and the run ends with an exit code that says so.
bool writeStatusOrFail(const QString& status) {
    try {
        gravarRetorno(status);
        return true;
    } catch (const std::exception& error) {
        endApplicationFailing(messageOf(error), exit_code::statusFileUnwritable);
        return false;
    }
}

} // namespace

QString LauncherDispatch::word() const {
    return mode_word::normalised(modoExecucao);
}

void LauncherDispatch::run() {
    modoExecucao = arguments_.value(0);

    // Left by an earlier run of the calling program; whether it goes does not matter.
    QFile::remove(resolveWindowsPath(u"dados/erro.txt"_s));

    if (word() == u"EMAIL"_s) {
        window_.useSendingLayout();
    }
    if (word() == u"COD_BARRA"_s) {
        window_.setStatusText(u"Impressão de etiquetas."_s);
        work_.imprimirEtiquetas();
    }
    if (word() == u"COD_RED"_s) {
        window_.setStatusText(u"Impressão de etiquetas."_s);
        work_.imprimirEtiquetasPreco();
    }
    if (word() == u"CCE"_s) {
        window_.setStatusText(u"Impressão de Carta de Correção."_s);
        work_.gerarCartaCorrecao();
    }
    if (word() == u"PROMISSORIA"_s) {
        window_.setStatusText(u"Impressão de promissórias."_s);
        work_.gerarPromissorias();
    }
    if (word() == u"SUMARIO"_s) {
        // Nobody is at the screen during the conversion: every failure reaches the caller
        // as a status line, and the run always ends.
        QString failure;
        try {
            work_.convertReport();
        } catch (const std::exception& error) {
            failure = u"Erro: "_s + messageOf(error);
        }
        if (failure.isEmpty() || writeStatusOrFail(failure)) {
            work_.endApplication();
        }
    }
    if (word() == u"ORCAMENTO"_s) {
        window_.setStatusText(u"Geração de orçamentos."_s);
        work_.gerarOrcamento();
    }
    if (word() == u"EMAIL"_s) {
        work_.enviarEmail();
    }
    if (word() == u"PROMOCAO"_s) {
        window_.setStatusText(u"Impressão de etiquetas de promoção."_s);
        work_.gerarPromocao();
    }
    if (word() == u"DISCO"_s) {
        if (writeStatusOrFail(tipoDrive(arguments_.value(1)))) {
            work_.endApplication();
        }
    }
    if (word() == u"CARNE"_s) {
        work_.gerarCarne();
    }
    if (word() == u"ENDERECO"_s) {
        window_.setStatusText(u"Impressão de ENDERECOS."_s);
        work_.gerarEnderecos();
    }
    if (!mode_word::isMember(word(), QString::fromUtf16(mode_word::dispatchList))) {
        window_.useWelcomeLayout();
        window_.setStatusText(u"Sistema de relatórios e email."_s);
        // Without a display nobody could close the window: the status line is all.
        if (writeStatusOrFail(u"Erro: Iniciado sem parametro."_s) && journal::withoutDisplay()) {
            work_.endApplication();
        }
    }
}
