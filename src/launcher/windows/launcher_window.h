#pragma once

#include "launcher/launcher_dispatch.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QTimer;
namespace Ui {
class Tfrm_relato;
}

// The launcher: a small borderless window centred on the screen that runs the mode's work
// from its first show (LauncherDispatch) and shows a status line while it runs. Dragging
// the top bar or the title moves it; the close button closes it, which ends the program
// when it is the main window. While registered it is LauncherView::current().
class Tfrm_relato : public QWidget, public DispatchWindow {
    Q_OBJECT

public:
    // `arguments`: the command line without the program name.
    explicit Tfrm_relato(const QStringList& arguments, QWidget* parent = nullptr);
    ~Tfrm_relato() override;

    // LauncherView
    void setStatusText(const QString& text) override;
    void startBlinking() override;
    void closeWindow() override;
    // DispatchWindow
    void useSendingLayout() override;
    void useWelcomeLayout() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Refused while an e-mail send that will close the launcher is running: the send
    // writes its final status line and then closes the launcher itself.
    void closeEvent(QCloseEvent* event) override;

private:
    void sbtnCloseClick();
    void tmr_piscaTimer();
    void widenToShowWhole(const QString& shownText);

    std::unique_ptr<Ui::Tfrm_relato> ui_;
    QTimer* tmr_pisca_;
    LauncherDispatch dispatch_;
    bool dispatched_ = false;
};
