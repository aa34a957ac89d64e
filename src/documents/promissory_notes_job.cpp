#include "documents/promissory_notes_job.h"

#include "documents/blank_record.h"
#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>
#include <array>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString inputFile = u"dados/promissoria.ini"_s;
const QString outputFile = u"dados/promissoria.pdf"_s;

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
    const IniFile ini(inputFile);
    Dataset& notes = dtm_relato->cds_promiss;
    notes.empty();
    // Each field is looked up once, not once a note.
    std::array<int, std::size(keyFields)> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = notes.requireField(keyFields[i].second);
    }
    for (const QString& section : ini.numberedSections(u"DOC"_s)) {
        notes.append();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            notes.setField(fields[i], ini.readString(section, keyFields[i].first));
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
        if (QFileInfo(inputFile).isFile()) {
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
