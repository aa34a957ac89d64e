#include "label_documents.h"

#include "documents/data_module.h"
#include "documents/report_run.h"

using namespace Qt::StringLiterals;

namespace label_documents {

namespace {

// The EAN-13 of a twelve-digit body: the body and its check digit.
QString ean13(qint64 body) {
    const QString digits = u"%1"_s.arg(body, 12, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

} // namespace

QString barcodeList(int count) {
    QString text;
    for (int n = 1; n <= count; ++n) {
        const QString code = n % 3 == 0 ? u"LOJA-%1"_s.arg(n) : ean13(789100000000LL + n);
        text += code.leftJustified(16) + u"PRODUTO %1 EMBALAGEM ECONÔMICA 500G\r\n"_s.arg(n);
    }
    return text;
}

QString bookletIni(int count) {
    QString text = u"[EMPRESA]\r\nempresa=Comércio de Móveis Boa Vista Ltda\r\n"
                   u"endereco=Rua das Palmeiras, 1200 - Centro\r\ncidade=Campinas - SP\r\n"
                   u"cep=13010-000\r\n[LOGO]\r\nlogo_empresa=.\\logo.jpg\r\n"_s;
    for (int n = 1; n <= count; ++n) {
        text += u"[Carne%1]\r\ncod_cli=000482\r\nnome_cli=Maria Aparecida dos Santos\r\n"
                u"parcela=%1\r\nn_parcela=%2\r\nvencimento=10/05/2025\r\nvalor=R$ 312,50\r\n"
                u"juros=R$ 0,10 ao dia\r\nmulta=2%\r\n"_s.arg(n)
                    .arg(count);
    }
    return text;
}

void renderBarcodeLabels(const QString& output) {
    static PdfRenderer renderer;
    report_run::prepareFileOutput(dtm_relato->rvsys_cod_barra, renderer, output,
                                  report_run::OldOutput::Delete);
    report_run::executeProject(*dtm_relato->rvp_cod_barra, report_run::AfterRun::Close);
}

void renderBooklet(const QString& output) {
    report_run::prepareFileOutput(dtm_relato->rvsys_carne, dtm_relato->rvrpdf_carne, output,
                                  report_run::OldOutput::Keep);
    report_run::executeProject(*dtm_relato->rvp_carne, report_run::AfterRun::Close);
}

} // namespace label_documents
