#pragma once

#include "platform/pdfview/pdf_text_search.h"

#include <QWidget>
#include <memory>

class PdfDocument;
class PdfPageView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A panel that searches the document of a PdfPageView: a search box, the list of hits with
// their page and context, and the hits of the view's current page marked on the page (the
// chosen hit in sky blue, the others grey). Choosing a hit scrolls the view to it. The
// search runs on a thread of its own (PdfSearchTask); a new search, Stop, or making the panel
// inactive gives up the one running.
class PdfSearchPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPanelWidth = 262;  // pixels
    static constexpr int minimumPanelHeight = 160; // pixels

    explicit PdfSearchPanel(QWidget* parent = nullptr);
    ~PdfSearchPanel() override;

    // The view whose document is searched and marked (not owned; must outlive the panel or
    // be unset first). Its document is the one passed to setDocument.
    void setView(PdfPageView* view);
    void setDocument(std::shared_ptr<const PdfDocument> document);

    // An inactive panel searches nothing and marks nothing; making it inactive gives up a
    // running search and clears the marks. Active when made.
    void setActive(bool active);
    bool isActive() const { return active_; }

    // Searches the document for `text` (also put in the search box).
    void search(const QString& text);
    bool searching() const;
    const QList<PdfSearchHit>& hits() const { return hits_; }
    // The chosen hit's index in hits(), -1 when none.
    int chosenHit() const { return chosen_; }
    void chooseHit(int index);

    QLineEdit& searchBox() const { return *box_; }

Q_SIGNALS:
    // A search has ended (every page searched, stopped, or failed).
    void searchFinished();

private:
    void startFromBox();
    void stop();
    void addHits(int page, int pageCount, const QList<PdfSearchHit>& hits);
    void finish(bool cancelled, const QString& error);
    void updateMarks();

    PdfPageView* view_ = nullptr;
    std::shared_ptr<const PdfDocument> document_;
    std::unique_ptr<PdfSearchTask> task_;
    QList<PdfSearchHit> hits_;
    int chosen_ = -1;
    bool active_ = true;

    QLineEdit* box_;
    QPushButton* findButton_;
    QPushButton* stopButton_;
    QLabel* status_;
    QListWidget* list_;
};
