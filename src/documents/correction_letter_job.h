#pragma once

// Mode CCE: the correction letter of an electronic invoice from ".\nfe\cce.ini" to
// ".\nfe\pdf\<chave_nfe>-CC-e.pdf", with a one-time backup ".\nfe\cce.bak" of the input. The
// job itself, gerarCartaCorrecao, is declared with the other jobs in document_jobs.h.

// Reads the thirty letter keys of ".\nfe\cce.ini" (sections EMITENTE, DESTINATARIO, NFE and
// CCE) into parametrosDocumento and LOGO.logo_empresa into logoEmpresa, as read; a missing
// key or file reads as empty. Errors go to the caller.
void lerCartaCorrecao();
