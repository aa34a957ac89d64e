#include "documents/label_lists_job.h"

#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/job_failure.h"
#include "documents/report_run.h"
#include "platform/system/application_end.h"
#include "platform/system/interaction.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_file.h"
#include "platform/text/text_rules.h"
#include "routines/text_routines.h"

#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString list = u"dados/etiqueta.txt"_s;

// The list, found in whatever letter case it is written here.
QString listFile() {
    return resolveWindowsPath(list);
}

// Fills `labels` with one record per line of the list, each line's fields set by `fill`.
void readList(Dataset& labels, const std::function<void(Dataset&, const QString&)>& fill) {
    const QStringList lines = labelListLines(text_file::read(listFile()));
    labels.empty();
    for (const QString& line : lines) {
        labels.append();
        fill(labels, line);
        labels.post();
    }
}

// The label job's steps: the list read into its dataset, the preview shown, the list
// deleted once the preview has closed, the end; a missing list is a message.
void printLabels(const std::function<void()>& read, ReportProject& project) {
    runJobWithFailureMessage(u"Probelmas ao gerar as etiquetas. "_s, [&] {
        if (!QFileInfo(listFile()).isFile()) {
            Interaction::current().showMessage(
                u"Não existe lista de etiquetas. Crie o arquivo novamente"_s);
        } else {
            read();
            // The engine keeps its preview destination: this returns when the preview closes.
            project.execute();
            report_run::deleteQuietly(listFile());
        }
        askApplicationToEnd();
    });
}

} // namespace

QStringList labelListLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    // The piece after the last line end is a line only when it holds something.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        line.remove(u'\r');
    }
    return lines;
}

void lerEtiquetas() {
    Dataset& labels = dtm_relato->cds_cod_barra;
    const int code = labels.requireField(u"codigo"_s);
    const int description = labels.requireField(u"descricao"_s);
    readList(labels, [&](Dataset& record, const QString& line) {
        // Columns 1 to 15 and 17 to 51; the 16th and those past the 51st are not read.
        record.setField(code, text::trimControl(line.mid(0, 15)));
        record.setField(description, text::trimControl(line.mid(16, 35)));
    });
}

void lerEtiquetasPreco() {
    Dataset& labels = dtm_relato->cds_cod_red;
    const int code = labels.requireField(u"codigo"_s);
    const int price = labels.requireField(u"preco"_s);
    const int description = labels.requireField(u"descricao"_s);
    readList(labels, [&](Dataset& record, const QString& line) {
        record.setField(code, extrairCampo(line, 0, u';'));
        record.setField(price, extrairCampo(line, 1, u';'));
        record.setField(description, extrairCampo(line, 2, u';'));
    });
}

void imprimirEtiquetas() {
    printLabels(lerEtiquetas, *dtm_relato->rvp_cod_barra);
}

void imprimirEtiquetasPreco() {
    printLabels(lerEtiquetasPreco, *dtm_relato->rvp_cod_red);
}
