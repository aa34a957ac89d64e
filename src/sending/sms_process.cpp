#include "sending/sms_process.h"

#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/journal.h"

#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

SmsProcess::SmsProcess(SmsLog& log, Dataset& cds_sms, std::function<void()> encerrar)
    : log_(log), encerrar_(encerrar ? std::move(encerrar) : askApplicationToEnd),
      run_(ACBrSMS1, cds_sms, *this) {
    applyModemTimeouts(ACBrSMS1);
}

void applyModemTimeouts(ModemDriver& modem) {
    const auto milliseconds = [](const char* name) {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue(name, &ok);
        return ok && ms > 0 ? ms : 0;
    };
    if (const int ms = milliseconds("VUZUVEVA_MODEM_ANSWER_MS")) {
        modem.setAnswerTimeoutMs(ms);
    }
    if (const int ms = milliseconds("VUZUVEVA_MODEM_SEND_MS")) {
        modem.setSendTimeoutMs(ms);
    }
}

SmsProcess::~SmsProcess() {
    stop();
}

void SmsProcess::iniciarProcesso() {
    if (started_) {
        return;
    }
    started_ = true;
    log_.clearLog();
    // A status file left from an earlier run: the calling program has not read it yet.
    if (QFile::exists(folders::executable() + u"RETSMS.TXT"_s)) {
        encerrar_();
        return;
    }
    vfTHread.reset(QThread::create([this] { processarEnvioSMS(); }));
    vfTHread->setObjectName(u"sms"_s);
    vfTHread->start();
}

void SmsProcess::processarEnvioSMS() {
    try {
        run_.processarEnvioSMS();
    } catch (const std::exception& error) {
        // Outside the steps that report themselves ("RETSMS.TXT" cannot be written any
        // more): no status line can say it, so the reason goes to the standard error
        // stream and the program ends with an exit code that tells.
        if (!run_.stopRequested()) {
            endApplicationFailing(u"SMS: "_s + messageOf(error), exit_code::statusFileUnwritable);
        }
    }
}

bool SmsProcess::running() const {
    return vfTHread && !vfTHread->isFinished();
}

void SmsProcess::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    handedOver_.notify_all();
    run_.requestStop();
    if (vfTHread) {
        vfTHread->wait();
    }
}

void SmsProcess::handOver(std::function<void()> work) {
    struct State {
        bool done = false;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            throw Error(u"Envio de SMS interrompido."_s);
        }
    }
    // Queued to this object: if it is gone before the call runs, Qt drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, state, work = std::move(work)] {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_) {
                    return; // the worker has been released already
                }
            }
            try {
                work();
            } catch (...) {
                state->error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                state->done = true;
            }
            handedOver_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    handedOver_.wait(lock, [&] { return state->done || stopping_; });
    if (!state->done) {
        throw Error(u"Envio de SMS interrompido."_s);
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
}

void SmsProcess::atualizaMemo(const QString& texto) {
    handOver([this, texto] {
        log_.addLogLine(texto);
        if (journal::active()) {
            journal::append(u"memo"_s, texto);
        }
    });
}

void SmsProcess::finalizarAppThread() {
    handOver([this] { encerrar_(); });
}
