#pragma once

// Mode CARNE: the instalment booklet from ".\dados\carne.ini" to the PDF that the second
// command-line argument names. The job itself, gerarCarne, is declared with the other jobs
// in document_jobs.h.

// Reads ".\dados\carne.ini": empties cds_carne; with a section EMPRESA, sets the parameters
// empresa, endereco, cidade and cep of rvp_carne to its values in capitals (the letters a to
// z only); with a section LOGO, reads its logo into logoEmpresa and cds_logo (a bitmap only
// under the exact extension ".bmp"); then one record of cds_carne per section Carne1,
// Carne2, ... up to the first missing one, each key into its field (cut to the field's
// width). The file is deleted at the end, also when the reading fails. Errors go to the
// caller.
void lerCarne();
