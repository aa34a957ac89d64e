#pragma once

#include "platform/dataset/dataset.h"
#include "report/pdf_renderer.h"
#include "report/report_engine.h"
#include "report/report_project.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// A dataset offered to the report layouts under a link name. A layout names the link,
// never the dataset.
struct DataSetConnection {
    QString name;
    const Dataset* dataset = nullptr;
};

// Every report component and in-memory dataset of the system, made once before any window
// and alive until the program ends. The jobs use the members directly by their names.
//
// - Datasets (cds_*) are open and empty from the start, with their fields and widths.
// - Links (rvps_*, rvds_*, ds_*, rds_*) offer the datasets to every project.
// - Engines (rvsys_*) carry the destination, options and texts each document is declared
//   with; renderers (rvrpdf_*) write the PDF files.
// - Projects (rvp_*) are closed, load their layout from ".\dados\" (relative to the current
//   directory when opened) and are bound to their engine. A job that releases its project
//   resets the pointer; the member is then null for the rest of the run.
class Tdtm_relato : public QObject {
    Q_OBJECT

public:
    explicit Tdtm_relato(QObject* parent = nullptr);
    ~Tdtm_relato() override;

    // Datasets.
    Dataset cds_cod_barra;
    Dataset cds_cod_red;
    Dataset cds_promiss;
    Dataset cds_orcamento;
    Dataset cds_carne;
    Dataset cds_promocao;
    Dataset cds_endereco;
    Dataset cds_logo; // one blob field, logo_empresa: the bytes of a bitmap file
    Dataset cds_sms;  // filled and sent by the SMS form; no report reads it

    // Links.
    const DataSetConnection rvps_cod_barra;
    const DataSetConnection rvps_cod_red;
    const DataSetConnection rvds_promissoria;
    const DataSetConnection ds_orcamento;
    const DataSetConnection rds_carne;
    const DataSetConnection rds_promocao;
    const DataSetConnection rds_endereco;
    const DataSetConnection rds_logo;

    // PDF renderers.
    PdfRenderer rvrpdf_cce;
    PdfRenderer rvrpdf_promissoria;
    PdfRenderer rvrpdf_orcamento;
    PdfRenderer rvrpdf_carne;
    PdfRenderer rvrpdf_promocao;
    PdfRenderer rvrpdf_endereco;
    PdfRenderer rvrpdf_sumario;

    // Engines.
    ReportEngine rvsys_cod_barra;
    ReportEngine rvsys_cod_red;
    ReportEngine rvsys_cce;
    ReportEngine rvsys_promissoria;
    ReportEngine rvsys_orcamento;
    ReportEngine rvsys_carne;
    ReportEngine rvsys_promocao; // shared by the three promotion projects
    ReportEngine rvsys_endereco;
    ReportEngine rvsys_sumario;

    // Projects.
    std::unique_ptr<ReportProject> rvp_cod_barra;
    std::unique_ptr<ReportProject> rvp_cod_red;
    std::unique_ptr<ReportProject> rvp_cce;
    std::unique_ptr<ReportProject> rvp_promissoria;
    std::unique_ptr<ReportProject> rvp_orcamento;
    std::unique_ptr<ReportProject> rvp_carne;
    std::unique_ptr<ReportProject> rvp_promocao_p;
    std::unique_ptr<ReportProject> rvp_promocao_m;
    std::unique_ptr<ReportProject> rvp_promocao_g;
    std::unique_ptr<ReportProject> rvp_endereco;
    std::unique_ptr<ReportProject> rvp_sumario; // declared, opened by no mode

    // Every link, in declaration order.
    std::vector<DataSetConnection> links() const;

private:
    std::unique_ptr<ReportProject> makeProject(ReportEngine& engine, const QString& file) const;
};

// The data module of this run; set by main() (or a test) for as long as it lives.
extern Tdtm_relato* dtm_relato;
