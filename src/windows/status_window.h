#pragma once

#include "platform/system/interaction.h"

#include <QWidget>

class QLabel;
class QPushButton;

// A small window with the status text of a long run and a Cancel button. It appears with the
// first text and goes away when destroyed. While it is shown the other windows take no input,
// so nothing else can start from inside setText's event processing.
class StatusWindow : public QWidget, public ProgressWindow {
    Q_OBJECT

public:
    explicit StatusWindow(const QString& title);

    // Shows the window (the first time), the text, and runs the pending window events, so a
    // click on Cancel is seen here.
    void setText(const QString& text) override;
    // True once Cancel was clicked or the window was closed by the user.
    bool cancelled() const override { return cancelled_; }

    QString text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cancel();

    QLabel* label_;
    QPushButton* cancelButton_;
    bool cancelled_ = false;
    bool shown_ = false;
};
