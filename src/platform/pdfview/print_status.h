#pragma once

#include <QString>
#include <memory>

class ProgressWindow;

// The status window of a print run: a window titled "Report Status" showing "Printing page
// %p" (the page number in place of %p) with a Cancel button, as the report engine shows
// while it generates pages. Unattended runs show nothing, and every finished job is written
// to the journal instead (kind "print": the job's title and its page count).
class PrintStatus {
public:
    explicit PrintStatus(QString format = QStringLiteral("Printing page %p"),
                         const QString& title = QStringLiteral("Report Status"));
    ~PrintStatus();
    PrintStatus(const PrintStatus&) = delete;
    PrintStatus& operator=(const PrintStatus&) = delete;

    // Shows the page about to be printed; false once the user has cancelled.
    bool beforePage(int pageNumber);
    // A job has been handed to the printer whole.
    static void jobPrinted(const QString& jobTitle, int pageCount);

private:
    QString format_;
    std::unique_ptr<ProgressWindow> window_;
};
