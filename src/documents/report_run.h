#pragma once

#include <QString>

class PdfRenderer;
class ReportEngine;
class ReportProject;

// The steps every document job takes to render its report project into a PDF file, open it
// with the shell and end. Each job calls them in its own order, with its own choices (which
// output, whether the old one goes first, whether the project is closed afterwards).
//
// Paths are paths of this file system, relative to the current directory, already resolved
// (resolveWindowsPath); a shown name is the output as the calling program writes it
// (".\dados\promissoria.pdf", "C:\SISTEMA\carne.pdf"), for messages.
namespace report_run {

enum class OldOutput { Keep, Delete };

// Prepares `engine` for a file run through `renderer` into `outputPath`: destination file,
// native output off, the renderer as its render object, then (with OldOutput::Delete) the
// old output deleted, a missing file or a failed delete ignored, and the output name set.
// Only a regular file is deleted (a symbolic link's target, the link kept): a device or a
// FIFO named as the output is left as it is, and the run then refuses it. Neither engine nor
// renderer is owned; both must outlive the run.
void prepareFileOutput(ReportEngine& engine, PdfRenderer& renderer, const QString& outputPath,
                       const QString& shownName, OldOutput oldOutput);

enum class AfterRun { LeaveOpen, Close };

// Closes the project, opens it again (loading its layout file) and executes it; closes it
// afterwards with AfterRun::Close. Throws Error from the open (a missing or malformed
// layout) and from the run (an output that cannot be written). A run cancelled in the
// status window returns normally without a file.
void executeProject(ReportProject& project, AfterRun afterRun);

// Deletes a file; a missing file or a failed delete is ignored.
void deleteQuietly(const QString& path);

// Asks the shell to open the output (its result is not examined), then asks the
// application to end.
void openOutputAndEnd(const QString& outputPath);

} // namespace report_run
