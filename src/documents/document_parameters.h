#pragma once

#include <QString>

// Texts that the document readers keep for the whole run and pass to their report projects
// as named parameters, one member per INI key (named after the key). Each job runs alone in
// its process, so a member filled by one reader is never read by another mode.
struct DocumentParameters {
    // Emitter (section EMITENTE of the correction letter and of the quotation, whose keys
    // lack the "_emitente" suffix).
    QString nome_emitente;
    QString cnpj_emitente;
    QString ie_emitente;
    QString endereco_emitente;
    QString bairro_emitente;
    QString cidade_emitente;
    QString cep_emitente;
    QString uf_emitente;
    // The quotation's own emitter texts.
    QString site_emitente;
    QString email_emitente;
    QString tel1_emitente;
    QString tel2_emitente;

    // Recipient (section DESTINATARIO of the correction letter; the quotation's customer,
    // section CLIENTE, fills the same members but cep_destinatario).
    QString nome_destinatario;
    QString cnpj_destinatario;
    QString ie_destinatario;
    QString endereco_destinatario;
    QString bairro_destinatario;
    QString cidade_destinatario;
    QString cep_destinatario;
    QString uf_destinatario;

    // The invoice a correction letter refers to (section NFE).
    QString chave_nfe;
    QString numero_nfe;
    QString data_nfe;
    QString serie_nfe;
    QString valor_nfe;

    // The correction itself (section CCE).
    QString data_cce;
    QString protocolo_cce;
    QString id_cce;
    QString versao_cce;
    QString lote_correcao;
    QString orgao_correcao;
    QString ambiente_correcao;
    QString seq_correcao;
    QString desc_correcao;

    // The quotation's closing texts (section FINAL).
    QString num_dav;
    QString num_ecf;
    QString data;
    QString validade;
    QString entrega;
    QString pagamento;
    QString forma;
    QString vendedor;
    QString subtotal;
    QString desconto;
    QString total;
    QString obs;
};

extern DocumentParameters parametrosDocumento;

// The company logo's path as the document's INI file gives it (section LOGO, key
// logo_empresa), Windows separators included; empty until a reader sets it.
extern QString logoEmpresa;
