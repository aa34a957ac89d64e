#pragma once

#include "report/data_links.h"
#include "report/report_parameters.h"

#include <QString>
#include <memory>

class Dataset;
class ReportEngine;
namespace report {
struct Layout;
}

// A report project: one layout file, its named text parameters and the data links it reads,
// bound to an engine that runs it.
//
// - open() loads the layout file (relative to the current directory, '\' accepted); it does
//   nothing when the project is open. A missing file throws Error "The following reporting
//   project does not exist:" + CR + the full path in double quotes; a malformed one throws the
//   reader's Error (file, line and column).
// - close() unloads it; nothing when closed.
// - Parameters and links stay in force across close and open until the project is destroyed.
// - execute() opens when closed, then runs the layout through the engine to the engine's
//   destination; returns when the file is written or the preview has closed.
class ReportProject {
public:
    // The engine is not owned and must outlive the project; it may be set later.
    explicit ReportProject(ReportEngine* engine = nullptr, const QString& projectFile = {});
    ~ReportProject();
    ReportProject(const ReportProject&) = delete;
    ReportProject& operator=(const ReportProject&) = delete;

    void setEngine(ReportEngine* engine) { engine_ = engine; }
    ReportEngine* engine() const { return engine_; }
    // The file the next open loads.
    void setProjectFile(const QString& path) { projectFile_ = path; }
    const QString& projectFile() const { return projectFile_; }

    // Offers a dataset to the layout under a link name (not owned; must outlive the runs).
    void addLink(const QString& name, const Dataset* dataset) { links_.add(name, dataset); }
    const DataLinks& links() const { return links_; }

    void setParam(const QString& name, const QString& value) { parameters_.set(name, value); }
    const ReportParameters& parameters() const { return parameters_; }

    void open();
    void close();
    bool isOpen() const { return layout_ != nullptr; }
    // Throws Error when no engine is bound, and every error of open() and the engine's run.
    void execute();

private:
    ReportEngine* engine_;
    QString projectFile_;
    DataLinks links_;
    ReportParameters parameters_;
    std::unique_ptr<report::Layout> layout_;
};
