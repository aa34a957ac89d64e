#pragma once

#include "platform/modem/modem_driver.h"
#include "sending/sms_run.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class Dataset;
class QThread;

// The modem's time-outs from the environment, when set to a whole number of milliseconds
// above 0: VUZUVEVA_MODEM_ANSWER_MS (each command's answer, 10 s by default) and
// VUZUVEVA_MODEM_SEND_MS (the final answer to a message, 60 s by default). Anything else
// leaves the default.
void applyModemTimeouts(ModemDriver& modem);

// The log the SMS run writes to (the SMS form's memo and progress bar). Main thread only.
class SmsLog {
public:
    virtual ~SmsLog() = default;
    // Empties the log and sets the progress back to 0.
    virtual void clearLog() = 0;
    virtual void addLogLine(const QString& text) = 0;
};

// The SMS run with its worker thread and its modem, as the SMS form drives it.
//
// Main thread: iniciarProcesso() starts at most one run; stop() (also called by the
// destructor) ends it. The worker hands every log line and the program's end to the main
// thread and waits until they are done (atualizaMemo, finalizarAppThread), so log lines
// appear in the run's order, each before the worker goes on. In unattended runs (the
// journal set) every log line is also a journal line of kind "memo".
//
// Stopping, for a window closed while the run is busy: stop() marks the run as stopping,
// wakes a worker waiting for a hand-over, cuts a modem wait short (ModemDriver::interrupt)
// and waits until the worker has ended. From the mark on the worker does not touch the
// log, the modem or the dataset again, so all three may be released once stop() returns.
class SmsProcess : public QObject, private SmsRunReport {
    Q_OBJECT

public:
    // `log` and `cds_sms` must outlive this object. `encerrar` asks the application to
    // end (askApplicationToEnd unless a test passes its own).
    SmsProcess(SmsLog& log, Dataset& cds_sms, std::function<void()> encerrar = {});
    ~SmsProcess() override;

    // The modem of the run, inactive until the run activates it.
    ModemDriver ACBrSMS1;
    // The run itself: its fields hold what was read.
    SmsRun& run() { return run_; }

    // Clears the log; when "RETSMS.TXT" lies beside the executable, asks the application to
    // end and starts nothing; otherwise starts the worker. A second call does nothing.
    void iniciarProcesso();
    // Ends a run in progress and waits for its worker; harmless when none runs.
    void stop();
    // Whether a worker was started and has not ended yet.
    bool running() const;

private:
    void atualizaMemo(const QString& texto) override;
    void finalizarAppThread() override;
    // Worker thread: has the main thread run `work` and waits until it has; rethrows what
    // `work` threw. Throws Error when the run is stopping.
    void handOver(std::function<void()> work);
    void processarEnvioSMS();

    SmsLog& log_;
    std::function<void()> encerrar_;
    SmsRun run_;
    std::unique_ptr<QThread> vfTHread;
    bool started_ = false;

    std::mutex mutex_;
    std::condition_variable handedOver_;
    bool stopping_ = false; // guarded by mutex_
};
