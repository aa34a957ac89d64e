#pragma once

#include <QString>

// Texts that the document readers keep for the whole run and pass to their report projects
// as named parameters, one member per INI key (named after the key). Each job runs alone in
// its process, so a member filled by one reader is never read by another mode.
struct DocumentParameters {
    // Emitter (section EMITENTE of the correction letter).
    QString nome_emitente;
    QString cnpj_emitente;
    QString ie_emitente;
    QString endereco_emitente;
    QString bairro_emitente;
    QString cidade_emitente;
    QString cep_emitente;
    QString uf_emitente;

    // Recipient (section DESTINATARIO of the correction letter).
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
};

extern DocumentParameters parametrosDocumento;

// The company logo's path as the document's INI file gives it (section LOGO, key
// logo_empresa), Windows separators included; empty until a reader sets it.
extern QString logoEmpresa;
