#include "documents/promissory_notes_job.h"

#include "documents/blank_record.h"
#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/text/text_rules.h"

#include <QFileInfo>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString inputFile = u".\\dados\\promissoria.ini"_s;
const QString outputFile = u".\\dados\\promissoria.pdf"_s;

// Keys in the order they are read, and the fields they fill.
const std::pair<QString, QString> keyFields[] = {
    {u"numero"_s, u"numero"_s},
    {u"vencimento"_s, u"vencimento"_s},
    {u"emissao"_s, u"emissao"_s},
    {u"valor"_s, u"valor"_s},
    {u"dia"_s, u"dia"_s},
    {u"mes"_s, u"mes"_s},
    {u"ano"_s, u"ano"_s},
    {u"recebedor"_s, u"recebedor"_s},
    {u"doc_recebedor"_s, u"doc_recebedor"_s},
    {u"valor_extenso"_s, u"valor_extenso"_s},
    {u"emitente"_s, u"emitente"_s},
    {u"doc_emitente"_s, u"doc_emitente"_s},
    {u"endereco_emitente"_s, u"end_emitente"_s},
};

QStringList noteFields() {
    QStringList fields;
    for (const auto& [key, field] : keyFields) {
        fields.append(field);
    }
    return fields;
}

} // namespace

void lerPromissorias() {
    const IniFile ini(text::localPath(inputFile));
    Dataset& notes = dtm_relato->cds_promiss;
    notes.empty();
    for (const QString& section : ini.numberedSections(u"DOC"_s)) {
        notes.append();
        for (const auto& [key, field] : keyFields) {
            notes.setField(field, ini.readString(section, key));
        }
        notes.post();
    }
    if (ini.sectionExists(u"LOGO"_s)) {
        logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
        logo_block::load(dtm_relato->cds_logo, logoEmpresa, logo_block::BmpMatch::AnyCase);
    }
}

void gerarPromissorias() {
    runJobWithFailureMessage(u"Probelmas ao imprimir a promissória. "_s, [] {
        if (QFileInfo(text::localPath(inputFile)).isFile()) {
            lerPromissorias();
        } else {
            fillBlankRecord(dtm_relato->cds_promiss, noteFields());
        }
        report_run::prepareFileOutput(dtm_relato->rvsys_promissoria, dtm_relato->rvrpdf_promissoria,
                                      outputFile, report_run::OldOutput::Delete);
        report_run::executeProject(*dtm_relato->rvp_promissoria, report_run::AfterRun::Close);
        report_run::deleteQuietly(inputFile);
        report_run::openOutputAndEnd(outputFile);
    });
}
