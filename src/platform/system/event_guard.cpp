#include "platform/system/event_guard.h"

#include "platform/system/application_title.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void showFailure(const QString& message) noexcept {
    try {
        Interaction::current().showError(applicationTitle(), message);
    } catch (const std::exception& e) {
        // The error box itself failed (an unwritable journal): the console is all that
        // is left.
        std::fprintf(stderr, "%s\n%s\n", message.toLocal8Bit().constData(), e.what());
    }
}

} // namespace

void guardEvent(const std::function<void()>& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        showFailure(messageOf(e));
    } catch (...) {
        showFailure(u"Erro desconhecido"_s);
    }
}
