// Lays out and writes 10,000 promissory-note-like records and 10,000 address labels, and
// prints the time of each stage and the peak memory. Run on purpose:
//   cmake --build build --target report_engine_bench && build/bench/report_engine_bench
#include "platform/dataset/dataset.h"
#include "platform/report/layout_engine.h"
#include "platform/report/layout_reader.h"
#include "platform/report/pdf_renderer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const char* const notes = R"(<report>
  <page size="A4" margin-left="10" margin-top="8" margin-right="10" margin-bottom="8"/>
  <detail link="rvds_promissoria" height="90" row-gap="3">
    <rect x="0" y="0" width="190" height="90" stroke-width="0.6"/>
    <image x="2" y="2" width="30" height="14" source="${rds_logo.logo_empresa}"/>
    <text x="35" y="3" width="80" height="8" size="14" bold="true">NOTA PROMISSÓRIA</text>
    <text x="120" y="3" width="68" height="6" align="right">Nº ${rvds_promissoria.numero}</text>
    <text x="120" y="9" width="68" height="6" align="right">Vencimento: ${rvds_promissoria.vencimento}</text>
    <text x="120" y="15" width="68" height="6" align="right" bold="true">R$ ${rvds_promissoria.valor}</text>
    <text x="4" y="22" width="182" height="30" align="justify">Ao(s) ${rvds_promissoria.dia} dia(s) do mês de ${rvds_promissoria.mes} de ${rvds_promissoria.ano} pagarei por esta única via de NOTA PROMISSÓRIA a ${rvds_promissoria.recebedor}, CPF/CNPJ ${rvds_promissoria.doc_recebedor}, ou à sua ordem, a quantia de ${rvds_promissoria.valor_extenso} em moeda corrente deste país.</text>
    <text x="4" y="55" width="120" height="6">Emitente: ${rvds_promissoria.emitente}</text>
    <text x="4" y="61" width="120" height="6">CPF/CNPJ: ${rvds_promissoria.doc_emitente}</text>
    <text x="4" y="67" width="120" height="12" size="9">Endereço: ${rvds_promissoria.end_emitente}</text>
    <text x="130" y="55" width="56" height="6">Emissão: ${rvds_promissoria.emissao}</text>
    <line x1="120" y1="80" x2="186" y2="80" width="0.5"/>
    <text x="120" y="81" width="66" height="5" size="8" align="center">Assinatura do emitente</text>
    <barcode x="4" y="78" width="50" height="10" text="false">${rvds_promissoria.numero}</barcode>
  </detail>
  <page-footer height="5">
    <text x="0" y="0" width="190" height="5" size="8" align="right">Página ${page} de ${pages}</text>
  </page-footer>
</report>)";

const char* const labels = R"(<report>
  <page size="A4" margin-left="7" margin-top="15" margin-right="7" margin-bottom="15"/>
  <detail link="rds_endereco" height="25.4" columns="3" column-width="63.5" column-gap="2.5">
    <text x="3" y="3" width="57.5" height="5" bold="true" wrap="false">${rds_endereco.nome}</text>
    <text x="3" y="9" width="57.5" height="14" size="9">${rds_endereco.endereco}</text>
  </detail>
</report>)";

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void measure(const char* name, const char* layoutXml, const DataLinks& links,
             const QString& output) {
    QElapsedTimer timer;
    timer.start();
    const report::Layout layout = report::LayoutReader::read(layoutXml, u"bench.rav"_s);
    const ReportParameters parameters;
    const auto pages = report::LayoutEngine(layout, parameters, links).run();
    const qint64 laidOut = timer.elapsed();
    PdfRenderer().write(*pages, output);
    const qint64 total = timer.elapsed();
    std::printf("%s: %zu pages, layout %lld ms, PDF %lld ms, total %lld ms, %lld KiB, "
                "peak RSS %ld KiB\n",
                name, pages->pages.size(), static_cast<long long>(laidOut),
                static_cast<long long>(total - laidOut), static_cast<long long>(total),
                static_cast<long long>(QFileInfo(output).size() / 1024), peakKilobytes());
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const int count = 10000;
    QTemporaryDir folder;
    // REPORT_BENCH_KEEP=1 keeps the PDFs for a look.
    if (qEnvironmentVariableIsSet("REPORT_BENCH_KEEP")) {
        folder.setAutoRemove(false);
        std::printf("PDFs in %s\n", qPrintable(folder.path()));
    }

    Dataset promiss(u"cds_promiss"_s);
    for (const auto& [field, width] :
         std::initializer_list<std::pair<QString, int>>{{u"numero"_s, 20},
                                                        {u"vencimento"_s, 10},
                                                        {u"valor"_s, 40},
                                                        {u"dia"_s, 25},
                                                        {u"mes"_s, 15},
                                                        {u"ano"_s, 25},
                                                        {u"recebedor"_s, 100},
                                                        {u"doc_recebedor"_s, 20},
                                                        {u"valor_extenso"_s, 200},
                                                        {u"emitente"_s, 100},
                                                        {u"doc_emitente"_s, 20},
                                                        {u"end_emitente"_s, 200},
                                                        {u"emissao"_s, 10}}) {
        promiss.addTextField(field, width);
    }
    Dataset endereco(u"cds_endereco"_s);
    endereco.addTextField(u"nome"_s, 100).addTextField(u"endereco"_s, 300);
    QElapsedTimer fill;
    fill.start();
    for (int i = 0; i < count; ++i) {
        promiss.append();
        promiss.setField(u"numero"_s, u"%1/12"_s.arg(i + 1, 6, 10, QChar(u'0')));
        promiss.setField(u"vencimento"_s, u"10/05/2025"_s);
        promiss.setField(u"valor"_s, u"1.234,56"_s);
        promiss.setField(u"dia"_s, u"dez"_s);
        promiss.setField(u"mes"_s, u"maio"_s);
        promiss.setField(u"ano"_s, u"dois mil e vinte e cinco"_s);
        promiss.setField(u"recebedor"_s, u"COMERCIAL DE PEÇAS SÃO JOÃO LTDA"_s);
        promiss.setField(u"doc_recebedor"_s, u"12.345.678/0001-90"_s);
        promiss.setField(u"valor_extenso"_s,
                         u"um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"_s);
        promiss.setField(u"emitente"_s, u"MARIA APARECIDA DOS SANTOS"_s);
        promiss.setField(u"doc_emitente"_s, u"123.456.789-00"_s);
        promiss.setField(u"end_emitente"_s,
                         u"Rua das Flores, 1234, apto 56, Jardim Paulista, São Paulo - SP"_s);
        promiss.setField(u"emissao"_s, u"10/04/2025"_s);
        promiss.post();
        endereco.append();
        endereco.setField(u"nome"_s, u"JOSÉ CLIENTE NÚMERO %1"_s.arg(i + 1));
        endereco.setField(u"endereco"_s, u"Av. Brasil, %1 - Centro\rCampinas - SP"_s.arg(i));
        endereco.post();
    }
    std::printf("filling 2 x %d records: %lld ms\n", count, static_cast<long long>(fill.elapsed()));

    QImage logoImage(300, 140, QImage::Format_RGB32);
    logoImage.fill(Qt::darkBlue);
    QByteArray logoBytes;
    QBuffer buffer(&logoBytes);
    buffer.open(QIODevice::WriteOnly);
    logoImage.save(&buffer, "BMP");
    Dataset logo(u"cds_logo"_s);
    logo.addBlobField(u"logo_empresa"_s);
    logo.append();
    logo.setBlob(u"logo_empresa"_s, logoBytes);
    logo.post();

    DataLinks noteLinks;
    noteLinks.add(u"rvds_promissoria"_s, &promiss);
    noteLinks.add(u"rds_logo"_s, &logo);
    measure("promissory notes", notes, noteLinks, folder.filePath(u"promissoria.pdf"_s));
    DataLinks labelLinks;
    labelLinks.add(u"rds_endereco"_s, &endereco);
    measure("address labels", labels, labelLinks, folder.filePath(u"endereco.pdf"_s));
    return 0;
}
