#include "documents/address_labels_job.h"

#include "documents/blank_record.h"
#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/job_failure.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/windows_path.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/endereco.ini"_s;
const QString output = u"dados/endereco.pdf"_s;

} // namespace

void lerEnderecos() {
    const IniFile ini(resolveWindowsPath(input));
    Dataset& labels = dtm_relato->cds_endereco;
    labels.empty();
    const int name = labels.requireField(u"nome"_s);
    const int address = labels.requireField(u"endereco"_s);
    ini.forEachNumberedSection(u"DOC"_s, [&](const QString& section) {
        labels.append();
        labels.setField(name, ini.readString(section, u"nome"_s));
        const QString street = ini.readString(section, u"endereco"_s);
        const QString city = ini.readString(section, u"cidade"_s);
        // Two lines in one field, parted by a carriage return alone: the layout draws them.
        labels.setField(address, street + u'\r' + city);
        labels.post();
    });
}

void gerarEnderecos() {
    runJobWithFailureMessage(u"Probelmas ao imprimir enderecos. "_s, [] {
        // The fixed names, found once in whatever letter case they are written.
        const QString inputFile = resolveWindowsPath(input);
        const QString outputFile = resolveWindowsPath(output);
        if (QFileInfo(inputFile).isFile()) {
            lerEnderecos();
        } else {
            fillBlankRecord(dtm_relato->cds_endereco,
                            {u"nome"_s, u"endereco"_s, u"cidade"_s, u"cep"_s});
        }
        ReportEngine& engine = dtm_relato->rvsys_endereco;
        report_run::prepareFileOutput(engine, dtm_relato->rvrpdf_endereco, outputFile,
                                      windowsSpelling(output), report_run::OldOutput::Delete);
        engine.declared().allowSetup = false;
        report_run::executeProject(*dtm_relato->rvp_endereco, report_run::AfterRun::Close);
        report_run::deleteQuietly(inputFile);
        report_run::openOutputAndEnd(outputFile);
    });
}
