// Renders 10,000 promissory notes and 10,000 address labels to PDF the way the jobs do:
// the INI file is read into the data module by the job's reader, then the project runs
// through its engine and renderer with the shipped layout. Each document runs in its own
// child process so that its peak memory is its own.
//
// Usage: document_bench [count]   (default 10000)

#include "documents/address_labels_job.h"
#include "documents/data_module.h"
#include "documents/promissory_notes_job.h"
#include "documents/report_run.h"
#include "platform/text/windows1252.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void writeIni(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write(windows1252::encode(text));
}

QString notesIni(int count) {
    QString text;
    for (int n = 1; n <= count; ++n) {
        text += u"[DOC%1]\r\nnumero=%1/%2\r\nvencimento=10/05/2025\r\nemissao=10/03/2025\r\n"
                u"valor=1.250,00\r\ndia=dez\r\nmes=maio\r\nano=dois mil e vinte e cinco\r\n"
                u"recebedor=Comercial Boa Vista Ltda\r\ndoc_recebedor=12.345.678/0001-90\r\n"
                u"valor_extenso=um mil, duzentos e cinquenta reais\r\n"
                u"emitente=Maria Aparecida dos Santos\r\ndoc_emitente=123.456.789-09\r\n"
                u"endereco_emitente=Rua das Acácias, 145, apto 32 - Jardim Guanabara - "
                u"Campinas/SP - CEP 13073-010\r\n"_s.arg(n)
                    .arg(count);
    }
    text += u"[LOGO]\r\nlogo_empresa=.\\logo.jpg\r\n"_s;
    return text;
}

QString labelsIni(int count) {
    QString text;
    for (int n = 1; n <= count; ++n) {
        text += u"[DOC%1]\r\nnome=Cliente número %1 da Silva\r\n"
                u"endereco=Rua Coronel Quirino, %1 - Cambuí\r\n"
                u"cidade=Campinas - SP - 13025-002\r\n"_s.arg(n);
    }
    return text;
}

struct Document {
    const char* name;
    QString input;
    QString output;
    std::function<QString(int)> makeInput;
    std::function<void()> read;
    std::function<void(const QString&)> render;
};

double elapsedSeconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Runs in the child: read, render, then report the times and the peak memory.
int measure(const Document& document, int count) {
    Tdtm_relato dataModule;
    dtm_relato = &dataModule;
    writeIni(document.input, document.makeInput(count));

    QElapsedTimer timer;
    timer.start();
    document.read();
    const double readSeconds = elapsedSeconds(timer);
    timer.restart();
    document.render(document.output);
    const double renderSeconds = elapsedSeconds(timer);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QFileInfo pdf(document.output);
    std::printf("%-12s %6d  read %7.3f s  render %7.3f s  total %7.3f s  peak %7.1f MiB  "
                "pdf %7.1f KiB\n",
                document.name, count, readSeconds, renderSeconds, readSeconds + renderSeconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(pdf.size()) / 1024.0);
    std::fflush(stdout);
    dtm_relato = nullptr;
    return pdf.exists() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    QTemporaryDir work;
    const QString source = QStringLiteral(VUZUVEVA_SOURCE_DIR);
    QDir().mkpath(work.filePath(u"dados"_s));
    for (const QString& layout : {u"promissoria.rav"_s, u"endereco.rav"_s}) {
        QFile::copy(source + u"/layouts/"_s + layout, work.filePath(u"dados/"_s + layout));
    }
    QFile::copy(source + u"/examples/imagens/logo.jpg"_s, work.filePath(u"logo.jpg"_s));
    QDir::setCurrent(work.path());

    const Document documents[] = {
        {"promissoria", u"dados/promissoria.ini"_s, u"dados/promissoria.pdf"_s, notesIni,
         lerPromissorias,
         [](const QString& output) {
             report_run::prepareFileOutput(dtm_relato->rvsys_promissoria,
                                           dtm_relato->rvrpdf_promissoria, output,
                                           report_run::OldOutput::Delete);
             report_run::executeProject(*dtm_relato->rvp_promissoria, report_run::AfterRun::Close);
         }},
        {"endereco", u"dados/endereco.ini"_s, u"dados/endereco.pdf"_s, labelsIni, lerEnderecos,
         [](const QString& output) {
             report_run::prepareFileOutput(dtm_relato->rvsys_endereco, dtm_relato->rvrpdf_endereco,
                                           output, report_run::OldOutput::Delete);
             report_run::executeProject(*dtm_relato->rvp_endereco, report_run::AfterRun::Close);
         }},
    };

    int failures = 0;
    for (const Document& document : documents) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            try {
                _exit(measure(document, count));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", document.name, e.what());
                _exit(1);
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
