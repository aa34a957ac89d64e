#pragma once

#include <QString>
#include <atomic>

class Dataset;
class ModemDriver;

// Where the SMS run reports, from the worker thread. Each call returns once the main
// thread has done it; a call may throw (the run then ends without a further line).
class SmsRunReport {
public:
    virtual ~SmsRunReport() = default;
    // Adds the text as the log's new last line.
    virtual void atualizaMemo(const QString& texto) = 0;
    // Asks the application to end; the run does nothing more after it.
    virtual void finalizarAppThread() = 0;
};

// One SMS run: reads ".\dados\sms.ini" (relative to the current directory) into the SMS
// list, activates the modem, checks its line and sends every message, reporting each step
// as a log line and each outcome as a line of "RETSMS.TXT" (gravarRetornoSms).
//
// Runs on one thread (the SMS form's worker); nothing here touches a window. The modem
// and the dataset are not owned and must outlive the run.
//
// Outcomes that end the run (each then calls finalizarAppThread): incomplete parameters,
// a failed activation, a failed or negative line check, an empty list, the last record
// done. A failure outside those steps (a status line that cannot be written, a report
// call that throws) leaves processarEnvioSMS() as an exception, as does a stop.
class SmsRun {
public:
    SmsRun(ModemDriver& modem, Dataset& cds_sms, SmsRunReport& report);

    // The whole run.
    void processarEnvioSMS();

    // Reads the parameters and the messages. False when porta is blank, modelo or
    // velocidade 0: the error line is then written and the list is left alone.
    bool lerSMS();

    // Any thread: the run ends at its next step without a further line, and a modem wait
    // in progress is cut short.
    void requestStop();
    bool stopRequested() const { return stopRequested_.load(); }

    int vfQtdSMS = 0; // message sections read
    QString vfPorta;
    int vfModelo = 0;
    int vfVelocidade = 0;

private:
    // The steps of the run up to the outcome that ends it; processarEnvioSMS then asks
    // for the end. An exception skips that request.
    void runSteps();
    // Ends the run with a status line that is both logged and written.
    void reportAndWrite(const QString& line);
    void activate();
    // The reason the line check failed, or the empty text when the modem is on line.
    QString lineCheckFailure();
    void sendRecord(int record);
    // In a failure handler: a stop is no failure of the step, it ends the run.
    void rethrowIfStopping() const;

    ModemDriver& modem_;
    Dataset& cds_sms_;
    SmsRunReport& report_;
    std::atomic_bool stopRequested_{false};
};
