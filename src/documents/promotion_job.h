#pragma once

#include <QString>

// Mode PROMOCAO: promotion labels for the products of ".\dados\promocao.ini", in the size its
// letter picks, to ".\dados\promocao.pdf". The job itself, gerarPromocao, is declared with
// the other jobs in document_jobs.h.

// The size letter as the file gives it (section PARAMETROS, key tipo): "P", "M" or "G" in
// either case picks the layout. Set only by lerPromocao; empty until it reads the key.
extern QString tipoPromocao;

// Reads ".\dados\promocao.ini": empties cds_promocao; takes the product count from
// QUANTIDADE.quantidade, which must be a whole number (else Error, before anything else is
// read); reads logoEmpresa and tipoPromocao; then appends one record per product 1 to the
// count from the sections PRODUTO1, PRODUTO2, ..., whether they exist or not:
// - preco_ant gets "De: R$ " before it when it is not blank, but stays bare when the
//   record's qtd_parc (as stored, cut to its width) is not blank;
// - desconto, when not blank, becomes "Desc.: " + the value + "%";
// - the other keys go into their fields as read (each cut to its field's width).
// Errors go to the caller; the file is neither tested for nor deleted.
void lerPromocao();
