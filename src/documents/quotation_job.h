#pragma once

#include <QString>
#include <utility>
#include <vector>

struct DocumentParameters;

// Mode ORCAMENTO: the quotation from ".\dados\orcam.ini" to ".\dav\<nome_arq>.pdf", then,
// by the option tipo_imp, opened with the shell ("I"), e-mailed as the one attachment
// ("E") or left in ".\dav\" (anything else). The job itself, gerarOrcamento, is declared
// with the other jobs in document_jobs.h.

// The quotation's options, section PARAMETROS, one text per key, exactly as read.
struct QuotationOptions {
    QString usa_ref;
    QString usa_marca;
    QString usa_desc_unit;
    QString usa_prazo;
    QString usa_condicao;
    QString usa_forma;
    QString tipo_imp;
    QString titulo_marca;
    QString titulo_ref;
};

extern QuotationOptions opcoesOrcamento;
// The number of items, QUANTIDADE.itens.
extern int quantidadeItens;

// Reads ".\dados\orcam.ini" (a missing file or key reads as empty) in its section order:
// EMITENTE and CLIENTE into parametrosDocumento, QUANTIDADE.itens into quantidadeItens,
// PARAMETROS into opcoesOrcamento, the items PRODUTO1 to PRODUTO<itens> into cds_orcamento
// (emptied first, and only, when there is at least one item; a missing section gives a
// record of empty texts; marca and referencia only when usa_marca / usa_ref, trimmed, is
// exactly "S"), FINAL into parametrosDocumento, LOGO.logo_empresa into logoEmpresa,
// NOME_ARQ.nome_arq into configEmail.nomeArquivo and the EMAIL keys into configEmail
// (emailMsg with each "|" turned into a carriage return; emailCC, emailBCC and emailSSL
// are not read). Throws Error when itens is not a whole number (the empty text included):
// nothing after it is read then. Neither tests the file's presence nor deletes it.
void lerOrcamento();

// The layout a variant argument chooses: "2" (after trimming) "dados/orc_razao.rav", "3"
// "dados/orcamento2.rav", anything else (none included) the design "dados/orcamento.rav".
QString quotationLayoutFile(const QString& variantArgument);

// The report parameters of the quotation, by name, in the order they are set: the 26 texts
// of `document` (parametrosDocumento; the emitter's address, city, site and phone joined
// from their parts whatever those hold), then the seven titles tmarca, treferencia,
// tdesconto, tunit_liq, tprazo, tcondicao and tforma from `options` (opcoesOrcamento). A
// title is empty when its option, trimmed, is "N" or empty; any other option shows it.
std::vector<std::pair<QString, QString>>
quotationReportParameters(const DocumentParameters& document, const QuotationOptions& options);
