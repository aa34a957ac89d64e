#pragma once

#include "support/peer_process.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A GSM modem simulator on a pseudo-terminal for tests: tests/peers/modem_simulator.py
// (run with the system Python), started in its own process and stopped by the destructor.
// It records every command line and every message that reaches it.
//
//   ModemPeer modem({.refuse = {u"999"_s}});
//   ASSERT_TRUE(modem.start()) << modem.errorText();
//   driver.setPort(modem.portPath());  ... send ...
//   EXPECT_EQ(modem.messages().size(), 1);
struct ModemPeerOptions {
    // How ATE0, AT+CMGF and AT+CSCS are answered, and the bare "AT" of the line check:
    // "ok", "error" or "silent" (never answered); the line check also "garbage" (control
    // bytes on a line of their own, then ERROR).
    QString setup = QStringLiteral("ok");
    QString lineCheck = QStringLiteral("ok");
    // AT+CMGS: "ok" (prompt, then "+CMGS: n" and OK after the text), "silent" (no prompt,
    // nothing), "no-confirm" (the prompt, then nothing after the text).
    QString send = QStringLiteral("ok");
    // Numbers refused with an unsolicited line, then "+CMS ERROR: 330"; "*" refuses all.
    QStringList refuse{};
    // Seconds between a message's Ctrl-Z and the network's "+CMGS: n" and OK.
    double confirmDelay = 0;
    // Seconds between unsolicited '+CMTI: "SM",n' lines, sent all the time (0: none).
    double chatter = 0;
};

// One message that reached the simulator.
struct ModemPeerMessage {
    QString number;  // as it stood between the quotes of AT+CMGS
    QByteArray text; // the bytes sent after the prompt, without the end byte
    bool endedByCtrlZ = false;
};

class ModemPeer {
public:
    explicit ModemPeer(ModemPeerOptions options = {});
    ~ModemPeer();
    ModemPeer(const ModemPeer&) = delete;
    ModemPeer& operator=(const ModemPeer&) = delete;

    // Starts the simulator and waits for its terminal (at most 15 s). False on failure,
    // with the reason in errorText().
    bool start();
    void stop();

    // The terminal the tool opens ("/dev/pts/N").
    QString portPath() const { return process_.firstLine(); }
    QString errorText() const { return error_; }

    // What reached the simulator so far, in order.
    QStringList commands() const;
    QList<ModemPeerMessage> messages() const;
    // Every byte that reached the simulator so far, in order.
    QByteArray received() const;

private:
    QList<QByteArray> recordLines() const;

    ModemPeerOptions options_;
    QTemporaryDir dir_;
    PeerProcess process_;
    QString error_;
};
