#include "documents/correction_letter_job.h"

#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/application_end.h"
#include "platform/system/interaction.h"
#include "platform/system/remove_file_on_exit.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/text_routines.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"nfe/cce.ini"_s;
const QString backup = u"nfe/cce.bak"_s;

// One value of the letter: where it is read and the report parameter it becomes.
struct LetterValue {
    QString section;
    QString key;
    QString parameter;
    QString DocumentParameters::*member;
};

using P = DocumentParameters;

// In the order the values are read and passed to the report.
const LetterValue letterValues[] = {
    {u"EMITENTE"_s, u"nome_emitente"_s, u"Nome_emitente"_s, &P::nome_emitente},
    {u"EMITENTE"_s, u"cnpj_emitente"_s, u"CNPJ_EMITENTE"_s, &P::cnpj_emitente},
    {u"EMITENTE"_s, u"ie_emitente"_s, u"IE_emitente"_s, &P::ie_emitente},
    {u"EMITENTE"_s, u"endereco_emitente"_s, u"ENDERECO_emitente"_s, &P::endereco_emitente},
    {u"EMITENTE"_s, u"bairro_emitente"_s, u"BAIRRO_emitente"_s, &P::bairro_emitente},
    {u"EMITENTE"_s, u"cidade_emitente"_s, u"CIDADE_emitente"_s, &P::cidade_emitente},
    {u"EMITENTE"_s, u"cep_emitente"_s, u"CEP_emitente"_s, &P::cep_emitente},
    {u"EMITENTE"_s, u"uf_emitente"_s, u"UF_emitente"_s, &P::uf_emitente},
    {u"DESTINATARIO"_s, u"nome_destinatario"_s, u"Nome_destinatario"_s, &P::nome_destinatario},
    {u"DESTINATARIO"_s, u"cnpj_destinatario"_s, u"CNPJ_destinatario"_s, &P::cnpj_destinatario},
    {u"DESTINATARIO"_s, u"ie_destinatario"_s, u"IE_destinatario"_s, &P::ie_destinatario},
    {u"DESTINATARIO"_s, u"endereco_destinatario"_s, u"ENDERECO_destinatario"_s,
     &P::endereco_destinatario},
    {u"DESTINATARIO"_s, u"bairro_destinatario"_s, u"BAIRRO_destinatario"_s,
     &P::bairro_destinatario},
    {u"DESTINATARIO"_s, u"cidade_destinatario"_s, u"CIDADE_destinatario"_s,
     &P::cidade_destinatario},
    {u"DESTINATARIO"_s, u"cep_destinatario"_s, u"CEP_destinatario"_s, &P::cep_destinatario},
    {u"DESTINATARIO"_s, u"uf_destinatario"_s, u"UF_destinatario"_s, &P::uf_destinatario},
    {u"NFE"_s, u"chave_nfe"_s, u"chave_nfe"_s, &P::chave_nfe},
    {u"NFE"_s, u"numero_nfe"_s, u"numero_nfe"_s, &P::numero_nfe},
    {u"NFE"_s, u"data_nfe"_s, u"data_nfe"_s, &P::data_nfe},
    {u"NFE"_s, u"serie_nfe"_s, u"serie_nfe"_s, &P::serie_nfe},
    {u"NFE"_s, u"valor_nfe"_s, u"valor_nfe"_s, &P::valor_nfe},
    {u"CCE"_s, u"data_cce"_s, u"data_cce"_s, &P::data_cce},
    {u"CCE"_s, u"protocolo_cce"_s, u"protocolo_cce"_s, &P::protocolo_cce},
    {u"CCE"_s, u"id_cce"_s, u"id_cce"_s, &P::id_cce},
    {u"CCE"_s, u"versao_cce"_s, u"versao_cce"_s, &P::versao_cce},
    {u"CCE"_s, u"lote_correcao"_s, u"lote_correcao"_s, &P::lote_correcao},
    {u"CCE"_s, u"orgao_correcao"_s, u"orgao_correcao"_s, &P::orgao_correcao},
    {u"CCE"_s, u"ambiente_correcao"_s, u"ambiente_correcao"_s, &P::ambiente_correcao},
    {u"CCE"_s, u"seq_correcao"_s, u"seq_correcao"_s, &P::seq_correcao},
    {u"CCE"_s, u"desc_correcao"_s, u"desc_correcao"_s, &P::desc_correcao},
};

// The value a parameter receives: the two names in capitals, accented letters included (a
// name printed half in capitals reads as a misprint to the customer), the correction text with its
// "|" turned into line breaks, the rest as read.
QString parameterValue(const LetterValue& value) {
    const QString& held = parametrosDocumento.*value.member;
    if (value.member == &P::nome_emitente || value.member == &P::nome_destinatario) {
        return text::upperWindows1252(held);
    }
    if (value.member == &P::desc_correcao) {
        return trocarSeparadorLinha(held);
    }
    return held;
}

} // namespace

void lerCartaCorrecao() {
    const IniFile ini(resolveWindowsPath(input));
    for (const LetterValue& value : letterValues) {
        parametrosDocumento.*value.member = ini.readString(value.section, value.key);
    }
    logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
}

void gerarCartaCorrecao() {
    if (!QFileInfo(resolveWindowsPath(input)).isFile()) {
        Interaction::current().showMessage(
            u"Não existe arquivo de Carta de correção. Crie o arquivo novamente"_s);
        askApplicationToEnd();
        return;
    }
    runJobWithFailureMessage(u"Probelmas ao gerar a carta de correção. "_s, [] {
        lerCartaCorrecao();

        ReportProject& project = *dtm_relato->rvp_cce;
        project.close();
        project.open();
        for (const LetterValue& value : letterValues) {
            project.setParam(value.parameter, parameterValue(value));
        }
        logo_block::load(dtm_relato->cds_logo, logoEmpresa, logo_block::BmpMatch::ExactCase);
        project.close();

        // The converted logo goes however the job leaves the render.
        const RemoveFileOnExit convertedLogo(QString::fromUtf16(logo_block::convertedLogo));
        // The key names the file as read, untrimmed: an empty key gives "-CC-e.pdf". Being
        // the calling program's text, it may hold Windows separators: the name is resolved
        // as that program would have it.
        const QString output = u"nfe/pdf/"_s + parametrosDocumento.chave_nfe + u"-CC-e.pdf"_s;
        const QString outputFile = resolveWindowsPath(output);
        report_run::prepareFileOutput(dtm_relato->rvsys_cce, dtm_relato->rvrpdf_cce, outputFile,
                                      windowsSpelling(output), report_run::OldOutput::Delete);
        report_run::executeProject(project, report_run::AfterRun::Close);
        dtm_relato->rvp_cce.reset();

        // The backup is written once: an existing one keeps its content.
        const QString inputFile = resolveWindowsPath(input);
        QFile::copy(inputFile, resolveWindowsPath(backup));
        report_run::deleteQuietly(inputFile);
        report_run::openOutputAndEnd(outputFile);
    });
}
