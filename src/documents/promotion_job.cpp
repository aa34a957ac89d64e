#include "documents/promotion_job.h"

#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/record_count.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/error.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString tipoPromocao;

namespace {

const QString input = u"dados/promocao.ini"_s;
const QString output = u"dados/promocao.pdf"_s;
const QString readingFailurePrefix = u"Problemas ao ler as etiquetas de promoção. "_s;

// Renders the labels of one size, then releases its project for the rest of the run.
void renderSize(std::unique_ptr<ReportProject>& project, report_run::AfterRun afterRun) {
    project->setParam(u"logo_empresa"_s, logoEmpresa);
    report_run::executeProject(*project, afterRun);
    project.reset();
}

} // namespace

void lerPromocao() {
    const IniFile ini(resolveWindowsPath(input));
    Dataset& products = dtm_relato->cds_promocao;
    products.empty();
    const int count = boundedRecordCount(
        text::toInteger(ini.readString(u"QUANTIDADE"_s, u"quantidade"_s)), u"quantidade"_s);
    logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
    tipoPromocao = ini.readString(u"PARAMETROS"_s, u"tipo"_s);

    const int oldPrice = products.requireField(u"preco_ant"_s);
    const int instalments = products.requireField(u"qtd_parc"_s);
    for (int i = 1; i <= count; ++i) {
        const QString section = u"PRODUTO"_s + QString::number(i);
        const auto read = [&](const QString& key) { return ini.readString(section, key); };
        products.append();
        products.setField(u"codigo"_s, read(u"codigo"_s));
        products.setField(u"descricao"_s, read(u"descricao"_s));
        const QString price = read(u"preco_ant"_s);
        products.setField(oldPrice, text::isBlank(price) ? QString() : u"De: R$ "_s + price);
        for (const QString& key :
             {u"preco_atu"_s, u"un"_s, u"prazo"_s, u"qtd_parc"_s, u"valor_parc"_s}) {
            products.setField(key, read(key));
        }
        const QString discount = read(u"desconto"_s);
        products.setField(u"desconto"_s,
                          text::isBlank(discount) ? QString() : u"Desc.: "_s + discount + u'%');
        // A product sold in instalments shows its old price bare: the stored number of
        // instalments decides, as cut to its field.
        if (!text::isBlank(products.pendingText(instalments))) {
            products.setField(oldPrice, price);
        }
        products.post();
    }
}

void gerarPromocao() {
    // The fixed names, found once in whatever letter case they are written.
    const QString inputFile = resolveWindowsPath(input);
    const QString outputFile = resolveWindowsPath(output);
    if (QFileInfo(inputFile).isFile()) {
        // As the other document jobs do: a file that cannot be read (no permission, a NUL
        // byte in a value, a count that is no number or beyond the bound, a logo that
        // cannot be loaded) is the message with its reason; the input stays for another
        // try and no document is made or opened.
        bool read = false;
        runJobWithFailureMessage(readingFailurePrefix, [&read] {
            lerPromocao();
            logo_block::loadUnchanged(dtm_relato->cds_logo, logoEmpresa);
            read = true;
        });
        if (!read) {
            return;
        }
    }

    // From here on an error leaves the job: the launcher shows it and stays open, and the
    // input stays for another try.
    report_run::prepareFileOutput(dtm_relato->rvsys_promocao, dtm_relato->rvrpdf_promocao,
                                  outputFile, windowsSpelling(output),
                                  report_run::OldOutput::Delete);
    const QString size = text::upperAscii(tipoPromocao);
    if (size == u"P"_s) {
        renderSize(dtm_relato->rvp_promocao_p, report_run::AfterRun::Close);
    }
    if (size == u"M"_s) {
        renderSize(dtm_relato->rvp_promocao_m, report_run::AfterRun::LeaveOpen);
    }
    if (size == u"G"_s) {
        renderSize(dtm_relato->rvp_promocao_g, report_run::AfterRun::LeaveOpen);
    }
    report_run::deleteQuietly(inputFile);
    report_run::openOutputAndEnd(outputFile);
}
