#pragma once

// Mode ENDERECO: address labels from ".\dados\endereco.ini" (sections DOC1, DOC2, ... up to
// the first one missing) to ".\dados\endereco.pdf". The job itself, gerarEnderecos, is
// declared with the other jobs in document_jobs.h.

// Empties cds_endereco and appends one record per document section: nome from key nome,
// endereco from key endereco, a carriage return and key cidade (cidade and cep stay empty).
// Does not test whether the file exists nor delete it. Errors go to the caller.
void lerEnderecos();
