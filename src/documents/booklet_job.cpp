#include "documents/booklet_job.h"

#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/numbered_records.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/error.h"
#include "platform/system/remove_file_on_exit.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/globals.h"

#include <QFileInfo>
#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/carne.ini"_s;

// Each key of section EMPRESA is the report parameter of the same name.
const std::array companyKeys = {u"empresa"_s, u"endereco"_s, u"cidade"_s, u"cep"_s};

// Keys of an instalment section, in reading order, each into the field of the same name.
const QStringList instalmentKeys = {u"cod_cli"_s,    u"nome_cli"_s, u"parcela"_s, u"n_parcela"_s,
                                    u"vencimento"_s, u"valor"_s,    u"juros"_s,   u"multa"_s};

} // namespace

void lerCarne() {
    // The booklet's input is consumed however the reading ends.
    const QString inputFile = resolveWindowsPath(input);
    const RemoveFileOnExit consumed(inputFile);
    const IniFile ini(inputFile);
    Dataset& instalments = dtm_relato->cds_carne;
    instalments.empty();

    if (ini.sectionExists(u"EMPRESA"_s)) {
        for (const QString& key : companyKeys) {
            dtm_relato->rvp_carne->setParam(
                key, text::upperWindows1252(ini.readString(u"EMPRESA"_s, key)));
        }
    }
    if (ini.sectionExists(u"LOGO"_s)) {
        logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
        logo_block::load(dtm_relato->cds_logo, logoEmpresa, logo_block::BmpMatch::ExactCase);
    }

    appendNumberedRecords(ini, u"Carne"_s, instalments, instalmentKeys, instalmentKeys);
}

void gerarCarne() {
    runJobWithFailureMessage(u"Probelmas ao imprimir o carnê. "_s, [] {
        if (!QFileInfo(resolveWindowsPath(input)).isFile()) {
            throw Error(u"Arquivo carne.ini nao existe"_s);
        }
        lerCarne();
        // The calling program names the output as it likes, a Windows path, which messages
        // show as written; an older file of that name is not deleted first.
        const QString outputFile = resolveWindowsPath(commandArguments.value(1));
        report_run::prepareFileOutput(dtm_relato->rvsys_carne, dtm_relato->rvrpdf_carne, outputFile,
                                      commandArguments.value(1), report_run::OldOutput::Keep);
        report_run::executeProject(*dtm_relato->rvp_carne, report_run::AfterRun::Close);
        report_run::openOutputAndEnd(outputFile);
    });
}
