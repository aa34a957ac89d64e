#include "launcher/launcher_dispatch.h"

#include "documents/document_jobs.h"
#include "launcher/mode_word.h"
#include "platform/system/application_end.h"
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
        work_.convertReport();
        work_.endApplication();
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
        gravarRetorno(tipoDrive(arguments_.value(1)));
        work_.endApplication();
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
        gravarRetorno(u"Erro: Iniciado sem parametro."_s);
    }
}
