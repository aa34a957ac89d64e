#pragma once

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_search_panel.h"

#include <QHBoxLayout>
#include <QWidget>
#include <memory>

// A window as the viewer lays a PDF report out for searching: the search panel at the left
// of the page view, both on `document`, 900 x 500 pixels, not shown yet.
struct SearchWindow {
    explicit SearchWindow(const std::shared_ptr<const PdfDocument>& document) {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(view, 1);
        view->setDocument(document);
        panel->setView(view);
        panel->setDocument(document);
        window.resize(900, 500);
    }

    QWidget window;
    PdfSearchPanel* panel = new PdfSearchPanel(&window);
    PdfPageView* view = new PdfPageView(&window);
};
