#include "sending/sms_run.h"

#include "platform/dataset/dataset.h"
#include "platform/ini/ini_file.h"
#include "platform/modem/modem_driver.h"
#include "platform/system/error.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/status_files.h"

using namespace Qt::StringLiterals;

namespace {

const QString offlineLine = u"Erro de rede. Modem não esta em linha"_s;

// The modem's answer from "CMS" on ("+CREG: 1 +CMS ERROR: 330" -> "CMS ERROR: 330"),
// or all of it when it holds no "CMS".
QString answerFromCms(const QString& answer) {
    const qsizetype at = answer.indexOf(u"CMS"_s);
    return at < 0 ? answer : answer.mid(at);
}

} // namespace

SmsRun::SmsRun(ModemDriver& modem, Dataset& cds_sms, SmsRunReport& report)
    : modem_(modem), cds_sms_(cds_sms), report_(report) {}

void SmsRun::requestStop() {
    stopRequested_.store(true);
    modem_.interrupt();
}

void SmsRun::rethrowIfStopping() const {
    if (stopRequested_.load()) {
        throw;
    }
}

bool SmsRun::lerSMS() {
    try {
        const IniFile ini(resolveWindowsPath(u"dados/sms.ini"_s));
        vfPorta = ini.readString(u"PARAMETROS"_s, u"porta"_s);
        vfModelo = ini.readInteger(u"PARAMETROS"_s, u"modelo"_s, 0);
        vfVelocidade = ini.readInteger(u"PARAMETROS"_s, u"velocidade"_s, 0);
        if (text::isBlank(vfPorta) || vfModelo == 0 || vfVelocidade == 0) {
            gravarRetornoSms(u"ERRO: Parametros de comunicação não definidos."_s);
            return false;
        }
        cds_sms_.empty();
        for (const QString& section : ini.numberedSections(u"SMS"_s)) {
            ++vfQtdSMS;
            cds_sms_.append();
            cds_sms_.setField(u"telefone"_s, ini.readString(section, u"telefone"_s));
            cds_sms_.setField(u"mensagem"_s, ini.readString(section, u"mensagem"_s));
            cds_sms_.post();
        }
        return true;
    } catch (const Error& error) {
        // A file that cannot be read, or a value the reader refuses: the caller gets the
        // reason rather than a run on empty parameters.
        gravarRetornoSms(u"ERRO: "_s + error.text());
        return false;
    }
}

void SmsRun::reportAndWrite(const QString& line) {
    report_.atualizaMemo(line);
    gravarRetornoSms(line);
}

void SmsRun::activate() {
    if (!modem_.isActive()) {
        modem_.setModel(vfModelo);
        modem_.setPort(vfPorta);
        modem_.setBaud(vfVelocidade);
        modem_.activate();
    }
}

QString SmsRun::lineCheckFailure() {
    try {
        if (modem_.isOnline()) {
            return {};
        }
        // A modem that answers the check with an error is as unusable as one that does not
        // answer: every send would check again and fail.
        return u"O modem respondeu: "_s + modem_.lastAnswer();
    } catch (const std::exception& error) {
        rethrowIfStopping();
        const QString message = messageOf(error);
        return message.isEmpty() ? u"falha no teste de linha"_s : message;
    }
}

void SmsRun::sendRecord(int record) {
    const int n = record + 1;
    const QString number = QString::number(n);
    const QString telefone = cds_sms_.text(record, u"telefone"_s);
    const QString mensagem = cds_sms_.text(record, u"mensagem"_s);
    if (text::isBlank(telefone) || text::isBlank(mensagem)) {
        reportAndWrite(u"MSG"_s + number + u"=Erro: Mensagem ou telefone nao informados."_s);
        return;
    }
    report_.atualizaMemo(u"Mensagem "_s + number);
    QString failure;
    try {
        // Both as stored: blanks around them are the caller's and go to the modem.
        modem_.send(telefone, mensagem);
    } catch (const ModemRefusal& refusal) {
        rethrowIfStopping();
        // The modem's own answer tells the caller more than our message would.
        const QString answer = answerFromCms(modem_.lastAnswer());
        failure = answer.isEmpty() ? refusal.text() : answer;
    } catch (const std::exception& error) {
        rethrowIfStopping();
        // Too long, a number the modem must not get, no answer in time: our reason.
        failure = messageOf(error);
    }
    if (!failure.isEmpty()) {
        reportAndWrite(u"MSG"_s + number + u"=Erro: "_s + failure);
        return;
    }
    reportAndWrite(u"MSG"_s + number + u"=OK"_s);
}

void SmsRun::processarEnvioSMS() {
    runSteps();
    report_.finalizarAppThread();
}

void SmsRun::runSteps() {
    report_.atualizaMemo(u"Lendo informações de SMS."_s);
    if (!lerSMS()) {
        return;
    }
    report_.atualizaMemo(u"Total de mensagens lidas: "_s + QString::number(vfQtdSMS));

    report_.atualizaMemo(u"Ativando porta de comunicação..."_s);
    QString failure;
    try {
        activate();
    } catch (const std::exception& error) {
        rethrowIfStopping();
        failure = u"ERRO: "_s + messageOf(error);
    }
    if (!failure.isEmpty()) {
        reportAndWrite(failure);
        return;
    }

    report_.atualizaMemo(u"Verificando estado da linha..."_s);
    failure = lineCheckFailure();
    if (!failure.isEmpty()) {
        report_.atualizaMemo(offlineLine);
        report_.atualizaMemo(u"ERRO: "_s + failure);
        gravarRetornoSms(u"ERRO: "_s + offlineLine);
        gravarRetornoSms(u"ERRO: "_s + failure);
        return;
    }
    report_.atualizaMemo(u"Modem EM LINHA."_s);

    report_.atualizaMemo(u"Enviando mensagens..."_s);
    if (cds_sms_.recordCount() <= 0) {
        reportAndWrite(u"Erro: Lista de mensagens vazia."_s);
        return;
    }
    for (int record = 0; record < cds_sms_.recordCount(); ++record) {
        if (stopRequested()) {
            throw Error(u"Envio de SMS interrompido."_s);
        }
        sendRecord(record);
    }
    report_.atualizaMemo(u"Processo finalizado."_s);
}
