// Renders promissory notes, address labels, bar-code labels and booklet slips (a tenth of the
// count) to PDF the way the jobs do: the input is read into the data module by the job's
// reader, then the project runs through its engine and renderer with the shipped layout.
// Each run is a child process forked from this one, so that its peak memory is its own; with
// several runs the medians follow.
//
// What it measures is the engine: reading and rendering, without the program's start-up
// (Qt Widgets, the launcher window, the status window) and without its exit. The peak is the
// child's, which starts with the pages it shares with this process (printed as "at start");
// the program's own peak is higher. bench/promissory_run.py measures the whole program.
//
// Usage: document_bench [--runs N] [count ...]   (default: one run of 10000)
//
// Then a quotation of 500 items runs through the whole ORCAMENTO job (reading, parameters,
// logo, render, clean-up) several times in a child of its own; it prints the median time and
// the peak memory.

#include "documents/address_labels_job.h"
#include "documents/booklet_job.h"
#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/label_lists_job.h"
#include "documents/promissory_notes_job.h"
#include "documents/report_run.h"
#include "label_documents.h"
#include "platform/text/windows1252.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The input of `count` documents, written a section at a time so that making it never
// holds the whole file (the runs measure the job's memory, not the bench's).
void writeNumberedIni(const QString& path, int count, const std::function<QString(int)>& section,
                      const QString& end = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    for (int n = 1; n <= count; ++n) {
        file.write(windows1252::encode(section(n)));
    }
    file.write(windows1252::encode(end));
}

void writeNotes(const QString& path, int count) {
    writeNumberedIni(
        path, count,
        [count](int n) {
            return u"[DOC%1]\r\nnumero=%1/%2\r\nvencimento=10/05/2025\r\nemissao=10/03/2025\r\n"
                   u"valor=1.250,00\r\ndia=dez\r\nmes=maio\r\nano=dois mil e vinte e cinco\r\n"
                   u"recebedor=Comercial Boa Vista Ltda\r\ndoc_recebedor=12.345.678/0001-90\r\n"
                   u"valor_extenso=um mil, duzentos e cinquenta reais\r\n"
                   u"emitente=Maria Aparecida dos Santos\r\ndoc_emitente=123.456.789-09\r\n"
                   u"endereco_emitente=Rua das Acácias, 145, apto 32 - Jardim Guanabara - "
                   u"Campinas/SP - CEP 13073-010\r\n"_s.arg(n)
                       .arg(count);
        },
        u"[LOGO]\r\nlogo_empresa=.\\logo.jpg\r\n"_s);
}

void writeLabels(const QString& path, int count) {
    writeNumberedIni(path, count, [](int n) {
        return u"[DOC%1]\r\nnome=Cliente número %1 da Silva\r\n"
               u"endereco=Rua Coronel Quirino, %1 - Cambuí\r\n"
               u"cidade=Campinas - SP - 13025-002\r\n"_s.arg(n);
    });
}

struct Document {
    const char* name;
    QString input;
    QString output;
    std::function<void(const QString&, int)> writeInput;
    std::function<void()> read;
    std::function<void(const QString&)> render;
    int countDivisor = 1; // renders count / countDivisor
};

double elapsedSeconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// What a run measured, handed from the child to the parent.
struct Measured {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs in the child: read, render, then report the times and the peak memory (also to
// `report`, a pipe to the parent).
int measure(const Document& document, int fullCount, int report) {
    const int count = fullCount / document.countDivisor;
    rusage atStart{};
    getrusage(RUSAGE_SELF, &atStart);
    Tdtm_relato dataModule;
    dtm_relato = &dataModule;

    QElapsedTimer timer;
    timer.start();
    document.read();
    const double readSeconds = elapsedSeconds(timer);
    rusage afterRead{};
    getrusage(RUSAGE_SELF, &afterRead);
    timer.restart();
    document.render(document.output);
    const double renderSeconds = elapsedSeconds(timer);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QFileInfo pdf(document.output);
    std::printf("%-12s %6d  read %7.3f s  render %7.3f s  total %7.3f s  peak %7.1f MiB "
                "(%5.1f MiB at start, %7.1f MiB after reading)  pdf %7.1f KiB\n",
                document.name, count, readSeconds, renderSeconds, readSeconds + renderSeconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(atStart.ru_maxrss) / 1024.0,
                static_cast<double>(afterRead.ru_maxrss) / 1024.0,
                static_cast<double>(pdf.size()) / 1024.0);
    std::fflush(stdout);
    const Measured measured{readSeconds + renderSeconds,
                            static_cast<double>(usage.ru_maxrss) / 1024.0};
    if (write(report, &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured)) {
        return 1;
    }
    dtm_relato = nullptr;
    return pdf.exists() ? 0 : 1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The quotation: 500 items with every column, as a shop's longest realistic quotation.
QString quotationIni(int items) {
    QString text = u"[EMITENTE]\r\nnome=Comercial Boa Vista Ltda\r\ncnpj=12.345.678/0001-90\r\n"
                   u"endereco=Av. Francisco Glicério, 1200\r\nbairro=Centro\r\ncidade=Campinas\r\n"
                   u"uf=SP\r\ncep=13012-100\r\n[CLIENTE]\r\nnome=Construções Irmãos Araújo Ltda\r\n"
                   u"[QUANTIDADE]\r\nitens=%1\r\n[PARAMETROS]\r\nusa_ref=S\r\nusa_marca=S\r\n"
                   u"usa_desc_unit=S\r\nusa_prazo=S\r\nusa_condicao=S\r\nusa_forma=S\r\n"
                   u"tipo_imp=\r\n"_s.arg(items);
    for (int n = 1; n <= items; ++n) {
        text += u"[PRODUTO%1]\r\ncodigo=%1\r\nquantidade=12\r\nunidade=UN\r\n"
                u"descricao=Porcelanato acetinado 60x60 cm bege nº %1\r\nmarca=Portobello\r\n"
                u"referencia=PA6060B\r\np_unit=74,90\r\nliq_unit=71,20\r\ndesc_unit=3,70\r\n"
                u"subtotal=854,40\r\n"_s.arg(n);
    }
    text += u"[FINAL]\r\nnum_dav=000123\r\ndata=14/03/2025\r\nvalidade=29/03/2025\r\n"
            u"entrega=5 dias úteis\r\npagamento=30/60/90\r\nforma=Boleto\r\nvendedor=Márcia\r\n"
            u"subtotal=427.200,00\r\ndesconto=0,00\r\ntotal=427.200,00\r\nobs=Frete grátis\r\n"
            u"[LOGO]\r\nlogo_empresa=.\\logo.jpg\r\n[NOME_ARQ]\r\nnome_arq=bench\r\n"_s;
    return text;
}

// Runs in the child: the job `runs` times on a fresh data module each, then the median and
// the peak memory.
int measureQuotation(int items, int runs) {
    const QString ini = quotationIni(items);
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        Tdtm_relato dataModule;
        dtm_relato = &dataModule;
        writeIni(u"dados/orcam.ini"_s, ini);
        QElapsedTimer timer;
        timer.start();
        gerarOrcamento();
        seconds.push_back(elapsedSeconds(timer));
        dtm_relato = nullptr;
    }
    std::sort(seconds.begin(), seconds.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QFileInfo pdf(u"dav/bench.pdf"_s);
    std::printf("%-12s %6d  median %7.3f s  min %7.3f s  max %7.3f s (%d runs)  peak %7.1f MiB  "
                "pdf %7.1f KiB\n",
                "orcamento", items, seconds[seconds.size() / 2], seconds.front(), seconds.back(),
                runs, static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<double>(pdf.size()) / 1024.0);
    std::fflush(stdout);
    return pdf.exists() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 1;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--runs"_s && i + 1 < argc) {
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        } else if (argument.toInt() > 0) {
            counts.push_back(argument.toInt());
        } else {
            std::fprintf(stderr, "usage: document_bench [--runs N] [count ...]\n");
            return 2;
        }
    }
    if (counts.empty()) {
        counts.push_back(10000);
    }

    std::printf("the engine alone (reading and rendering in a forked child), without the "
                "program's start-up; the whole program: bench/promissory_run.py\n");
    QTemporaryDir work;
    const QString source = QStringLiteral(VUZUVEVA_SOURCE_DIR);
    QDir().mkpath(work.filePath(u"dados"_s));
    QDir().mkpath(work.filePath(u"dav"_s));
    for (const QString& layout : {u"promissoria.rav"_s, u"endereco.rav"_s, u"orcamento.rav"_s,
                                  u"cod_barr.rav"_s, u"carne.rav"_s}) {
        QFile::copy(source + u"/layouts/"_s + layout, work.filePath(u"dados/"_s + layout));
    }
    QFile::copy(source + u"/examples/imagens/logo.jpg"_s, work.filePath(u"logo.jpg"_s));
    QDir::setCurrent(work.path());

    const Document documents[] = {
        {"promissoria", u"dados/promissoria.ini"_s, u"dados/promissoria.pdf"_s, writeNotes,
         lerPromissorias,
         [](const QString& output) {
             report_run::prepareFileOutput(dtm_relato->rvsys_promissoria,
                                           dtm_relato->rvrpdf_promissoria, output,
                                           report_run::OldOutput::Delete);
             report_run::executeProject(*dtm_relato->rvp_promissoria, report_run::AfterRun::Close);
         }},
        {"endereco", u"dados/endereco.ini"_s, u"dados/endereco.pdf"_s, writeLabels, lerEnderecos,
         [](const QString& output) {
             report_run::prepareFileOutput(dtm_relato->rvsys_endereco, dtm_relato->rvrpdf_endereco,
                                           output, report_run::OldOutput::Delete);
             report_run::executeProject(*dtm_relato->rvp_endereco, report_run::AfterRun::Close);
         }},
        {"cod_barra", u"dados/etiqueta.txt"_s, u"dados/cod_barra.pdf"_s,
         [](const QString& path, int count) {
             writeIni(path, label_documents::barcodeList(count));
         },
         lerEtiquetas, label_documents::renderBarcodeLabels},
        {"carne", u"dados/carne.ini"_s, u"dados/carne.pdf"_s,
         [](const QString& path, int count) { writeIni(path, label_documents::bookletIni(count)); },
         lerCarne, label_documents::renderBooklet, 10},
    };

    int failures = 0;
    for (const int count : counts) {
        for (const Document& document : documents) {
            std::vector<double> seconds;
            std::vector<double> peaks;
            for (int run = 0; run < runs; ++run) {
                // Written here, not in the child, whose memory is measured (and each time: a
                // reader may consume its input).
                document.writeInput(document.input, count / document.countDivisor);
                int channel[2];
                if (pipe(channel) != 0) {
                    return 1;
                }
                std::fflush(stdout);
                const pid_t child = fork();
                if (child == 0) {
                    close(channel[0]);
                    try {
                        _exit(measure(document, count, channel[1]));
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "%s: %s\n", document.name, e.what());
                        _exit(1);
                    }
                }
                close(channel[1]);
                Measured measured;
                const bool received = read(channel[0], &measured, sizeof measured) ==
                                      static_cast<ssize_t>(sizeof measured);
                close(channel[0]);
                int status = 0;
                waitpid(child, &status, 0);
                if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    ++failures;
                    continue;
                }
                seconds.push_back(measured.seconds);
                peaks.push_back(measured.peakMiB);
            }
            if (runs > 1 && !seconds.empty()) {
                std::printf("%-12s %6d  median of %d runs: total %7.3f s  peak %7.1f MiB\n",
                            document.name, count / document.countDivisor,
                            static_cast<int>(seconds.size()), median(seconds), median(peaks));
            }
        }
    }

    std::fflush(stdout);
    const pid_t quotation = fork();
    if (quotation == 0) {
        try {
            _exit(measureQuotation(500, 7));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orcamento: %s\n", e.what());
            _exit(1);
        }
    }
    int status = 0;
    waitpid(quotation, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
