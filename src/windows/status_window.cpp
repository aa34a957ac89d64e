/*
 * Builds a modal progress window with a status label and a Cancel button. setText shows the window
 * on its first call and runs pending events. That is when a Cancel click or a close request sets
 * the flag that cancelled() reports.
 */
#include "windows/status_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StatusWindow::StatusWindow(const QString& title)
    : QWidget(nullptr, Qt::Dialog), label_(new QLabel(this)),
      cancelButton_(new QPushButton(u"Cancelar"_s, this)) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    label_->setObjectName(u"statusLabel"_s);
    label_->setMinimumWidth(320);
    label_->setAlignment(Qt::AlignCenter);
    cancelButton_->setObjectName(u"cancelButton"_s);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(cancelButton_, 0, Qt::AlignCenter);
    connect(cancelButton_, &QPushButton::clicked, this, &StatusWindow::cancel);
}

void StatusWindow::setText(const QString& text) {
    label_->setText(text);
    if (!shown_) {
        shown_ = true;
        show();
    }
    QCoreApplication::processEvents();
}

QString StatusWindow::text() const {
    return label_->text();
}

void StatusWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is the user's way of saying stop, as Cancel is.
    cancel();
    // Accepting lets the window close, and cancelled() stays true afterwards.
    event->accept();
}

void StatusWindow::cancel() {
    cancelled_ = true;
    // The button is disabled so further clicks do nothing; the flag is never cleared once set.
    cancelButton_->setEnabled(false);
}
