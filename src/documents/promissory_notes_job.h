#pragma once

// Mode PROMISSORIA: promissory notes from ".\dados\promissoria.ini" (sections DOC1, DOC2, ...
// up to the first one missing, and LOGO) to ".\dados\promissoria.pdf". The job itself,
// gerarPromissorias, is declared with the other jobs in document_jobs.h.

// Empties cds_promiss and appends one record per document section, each key into its field
// (cut to the field's width); when the file has a section LOGO, reads its logo into
// logoEmpresa and cds_logo. Does not test whether the file exists (a missing one reads as
// empty) nor delete it. Errors go to the caller.
void lerPromissorias();
