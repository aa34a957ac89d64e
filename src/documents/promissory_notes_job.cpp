/*
 * Produces the promissory-notes PDF. lerPromissorias fills cds_promiss from the DOC sections and
 * loads the logo. gerarPromissorias runs the whole job inside the failure handler: it reads the
 * input, or fills a blank record when there is none, prepares the file output, runs and closes the
 * project, deletes the input and opens the output.
 */
#include "documents/promissory_notes_job.h"

#include "documents/blank_record.h"
#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/numbered_records.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/windows_path.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/promissoria.ini"_s;
const QString output = u"dados/promissoria.pdf"_s;

// The keys in the order they are read; each fills the field of its own name, but for
// endereco_emitente, which fills end_emitente.
const QStringList noteKeys = {
    u"numero"_s,   u"vencimento"_s,   u"emissao"_s,          u"valor"_s,         u"dia"_s,
    u"mes"_s,      u"ano"_s,          u"recebedor"_s,        u"doc_recebedor"_s, u"valor_extenso"_s,
    u"emitente"_s, u"doc_emitente"_s, u"endereco_emitente"_s};
// Copies the keys and renames the one whose field differs: index 12, "endereco_emitente", becomes
// "end_emitente". This keeps keys[i] and fields[i] paired for appendNumberedRecords.
const QStringList noteFields = [] {
    QStringList fields = noteKeys;
    fields.replace(fields.indexOf(u"endereco_emitente"_s), u"end_emitente"_s);
    return fields;
}();

} // namespace

void lerPromissorias() {
    const IniFile ini(resolveWindowsPath(input));
    Dataset& notes = dtm_relato->cds_promiss;
    // Emptied first because appendNumberedRecords only appends. cds_logo is not emptied here.
    notes.empty();
    appendNumberedRecords(ini, u"DOC"_s, notes, noteKeys, noteFields);
    // The logo is read only when a LOGO section exists; otherwise logoEmpresa keeps whatever value
    // it already had.
    if (ini.sectionExists(u"LOGO"_s)) {
        logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
        logo_block::load(dtm_relato->cds_logo, logoEmpresa, logo_block::BmpMatch::AnyCase);
    }
}

void gerarPromissorias() {
    runJobWithFailureMessage(u"Probelmas ao imprimir a promissória. "_s, [] {
        // The fixed names, found once in whatever letter case they are written.
        const QString inputFile = resolveWindowsPath(input);
        const QString outputFile = resolveWindowsPath(output);
        // Without an input file, fillBlankRecord is given the same field list as the reader uses.
        if (QFileInfo(inputFile).isFile()) {
            lerPromissorias();
        } else {
            fillBlankRecord(dtm_relato->cds_promiss, noteFields);
        }
        report_run::prepareFileOutput(dtm_relato->rvsys_promissoria, dtm_relato->rvrpdf_promissoria,
                                      outputFile, windowsSpelling(output),
                                      report_run::OldOutput::Delete);
        report_run::executeProject(*dtm_relato->rvp_promissoria, report_run::AfterRun::Close);
        // The input is deleted only after the project has run, so an exception in any earlier step
        // leaves it in place for another try.
        report_run::deleteQuietly(inputFile);
        report_run::openOutputAndEnd(outputFile);
    });
}
