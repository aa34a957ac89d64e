#include "launcher/windows/launcher_window.h"

#include "launcher/windows/report_conversion.h"
#include "platform/system/event_guard.h"
#include "sending/email_thread.h"
#include "windows/blink.h"
#include "windows/window_drag.h"
#include "windows/window_placement.h"

#include "ui_launcher.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

DispatchWork workFor(QWidget* launcher, const QStringList& arguments) {
    DispatchWork work;
    work.convertReport = [launcher, arguments] { convertReportToPdf(arguments, launcher); };
    return work;
}

} // namespace

Tfrm_relato::Tfrm_relato(const QStringList& arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::Tfrm_relato>()), tmr_pisca_(new QTimer(this)),
      dispatch_(arguments, *this, workFor(this, arguments)) {
    ui_->setupUi(this);

    QFont statusFont(u"Arial"_s);
    statusFont.setBold(true);
    statusFont.setPixelSize(15);
    ui_->lbl_aguarde->setFont(statusFont);
    keepSpaceWhenHidden(*ui_->lbl_aguarde);
    // img1: the product's mark, so that the panel under the status never looks unfinished.
    ui_->img1->setPixmap(QIcon(u":/launcher/vuzuveva_mark.svg"_s).pixmap(QSize(80, 80)));

    ui_->sbtnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    connect(ui_->sbtnClose, &QToolButton::clicked, this, [this] { sbtnCloseClick(); });

    dragWindowBy(*ui_->pnlTop);
    dragWindowBy(*ui_->lblTittle);

    tmr_pisca_->setObjectName(u"tmr_pisca"_s);
    tmr_pisca_->setInterval(400);
    connect(tmr_pisca_, &QTimer::timeout, this, [this] { tmr_piscaTimer(); });

    LauncherView::setCurrent(this);
}

Tfrm_relato::~Tfrm_relato() {
    if (LauncherView::current() == this) {
        LauncherView::setCurrent(nullptr);
    }
}

void Tfrm_relato::setStatusText(const QString& text) {
    // A carriage return alone breaks the line, as the callers' texts expect ("...\rPara: ...");
    // a label only breaks at a line feed.
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    ui_->lbl_aguarde->setText(shown);
    widenToShowWhole(shown);
}

void Tfrm_relato::widenToShowWhole(const QString& shownText) {
    // The label breaks lines only between words, so a long word (the e-mail address of
    // "Para: ...") wider than the window would be cut at both sides: the window grows, up
    // to the screen's width, until the widest line fits. It never shrinks.
    const QFontMetrics metrics(ui_->lbl_aguarde->font());
    int widest = 0;
    for (const QString& line : shownText.split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int padding = 8;
    const int wanted = std::min(widest + padding, screen()->availableGeometry().width());
    if (wanted > width()) {
        resize(wanted, height());
    }
}

void Tfrm_relato::startBlinking() {
    tmr_pisca_->start();
}

void Tfrm_relato::closeWindow() {
    close();
}

void Tfrm_relato::useSendingLayout() {
    ui_->pnlmsg->setFixedHeight(ui_->lbl_aguarde->height() + 40);
    resize(width(), ui_->pnlTop->height() + ui_->pnlmsg->height());
}

void Tfrm_relato::useWelcomeLayout() {
    // The information panel fills the area under the top bar, so only the window's
    // height is set; the panel follows it.
    resize(width(), ui_->pnlTop->height() + ui_->pnlmsg->height() + ui_->pnl_info->height() + 2);
}

void Tfrm_relato::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (dispatched_) {
        return;
    }
    // The launcher is never hidden and shown again, but a second show must not run the
    // mode's work twice.
    dispatched_ = true;
    guardEvent([this] { dispatch_.run(); });
    centreOnScreen(*this);
}

void Tfrm_relato::closeEvent(QCloseEvent* event) {
    if (TEmail::sendingTo(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Tfrm_relato::sbtnCloseClick() {
    close();
}

void Tfrm_relato::tmr_piscaTimer() {
    guardEvent([this] { blinkOnce(*ui_->lbl_aguarde); });
}
