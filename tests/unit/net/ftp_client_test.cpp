// FtpClient against a real FTP server (tests/peers/ftp_server.py) on 127.0.0.1.
#include "platform/net/ftp_client.h"
#include "platform/system/error.h"
#include "support/ftp_peer.h"
#include "support/temp_folder.h"

#include <QElapsedTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

void pointAt(FtpClient& client, const FtpPeer& peer, const QString& password = u"270k48"_s) {
    client.setHost(u"127.0.0.1"_s);
    client.setPort(peer.port());
    client.setUserName(u"tavrin"_s);
    client.setPassword(password);
}

// The text of the Error that `step` throws; fails the test when it throws none.
template <typename Step> std::string failureOf(Step step) {
    try {
        step();
    } catch (const Error& e) {
        return e.text().toStdString();
    }
    ADD_FAILURE() << "no failure";
    return {};
}

QByteArray binaryBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + i / 251) % 256);
    }
    return bytes;
}

struct RecordingObserver : FtpTransferObserver {
    QStringList calls;
    QList<qint64> progress;
    int waits = 0;
    void transferBegin(qint64 size) override { calls << u"begin %1"_s.arg(size); }
    void transferProgress(qint64 sent) override { progress << sent; }
    void transferEnd() override { calls << u"end"_s; }
    void waiting() override { ++waits; }
};

} // namespace

// Every step on one control connection: the files arrive byte for byte (binary, CR LF
// kept), a put replaces a remote file, rename and delete act on the whole paths, names
// with blanks go through, and the server saw one connection and one login.
TEST(FtpClient, OneConnectionServesTheWholeSequence) {
    FtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    peer.makeRemoteFolder(u"/www/ftpclientes"_s);
    peer.writeRemote(u"/www/ftpclientes/123 /old.bin"_s, "previous content, longer than new");
    TempFolder local;
    const QByteArray data = binaryBytes(300'000) + "\r\nend\n";
    const QString file = local.write(u"backup.zip"_s, data);

    FtpClient client;
    pointAt(client, peer);
    RecordingObserver observer;
    client.setTransferObserver(&observer);
    client.connect();
    EXPECT_TRUE(client.isConnected());
    EXPECT_THROW(client.makeDir(u"/www/ftpclientes/123 "_s), Error); // exists already
    client.makeDir(u"/www/ftpclientes/456"_s);
    client.put(file, u"/www/ftpclientes/123 /old.bin"_s);
    client.put(file, u"/www/ftpclientes/456/a b.zip"_s);
    client.rename(u"/www/ftpclientes/456/a b.zip"_s, u"/www/ftpclientes/456/c.zip"_s);
    client.deleteFile(u"/www/ftpclientes/123 /old.bin"_s);
    EXPECT_THROW(client.deleteFile(u"/www/ftpclientes/123 /old.bin"_s), Error);
    client.put(file, u"/www/ftpclientes/123 /again.zip"_s);
    client.disconnect();
    EXPECT_FALSE(client.isConnected());

    EXPECT_THAT(peer.remoteNames(u"/www/ftpclientes/456"_s), ElementsAre(u"c.zip"_s));
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/456/c.zip"_s), data);
    EXPECT_THAT(peer.remoteNames(u"/www/ftpclientes/123 "_s), ElementsAre(u"again.zip"_s));
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/123 /again.zip"_s), data);
    EXPECT_EQ(peer.commands(u"connect"_s).size(), 1);
    EXPECT_EQ(peer.commands(u"login"_s).size(), 1);
    EXPECT_EQ(peer.commands(u"QUIT"_s).size(), 1);
    EXPECT_THAT(peer.commands(u"STOR"_s), ElementsAre(u"STOR /www/ftpclientes/123 /old.bin"_s,
                                                      u"STOR /www/ftpclientes/456/a b.zip"_s,
                                                      u"STOR /www/ftpclientes/123 /again.zip"_s));

    // Each transfer reports its begin with the size, rising progress up to the size at
    // most, and its end.
    const QString begin = u"begin %1"_s.arg(data.size());
    EXPECT_THAT(observer.calls, ElementsAre(begin, u"end"_s, begin, u"end"_s, begin, u"end"_s));
    ASSERT_FALSE(observer.progress.isEmpty());
    EXPECT_EQ(observer.progress.last(), data.size());
    for (qint64 sent : std::as_const(observer.progress)) {
        EXPECT_LE(sent, data.size());
    }
}

// A refusal carries the server's reply; a refused RNFR sends no RNTO; the connection
// stays usable after each refusal.
TEST(FtpClient, RefusalsCarryTheServersReply) {
    FtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    peer.makeRemoteFolder(u"/base"_s);
    FtpClient client;
    pointAt(client, peer);
    client.connect();

    EXPECT_THAT(failureOf([&] { client.makeDir(u"/base"_s); }), HasSubstr("550 "));
    EXPECT_THAT(failureOf([&] { client.deleteFile(u"/base/missing"_s); }),
                HasSubstr("550 No such file or directory."));
    EXPECT_THAT(failureOf([&] { client.rename(u"/base/missing"_s, u"/base/x"_s); }),
                HasSubstr("550 No such file or directory."));
    EXPECT_TRUE(peer.commands(u"RNTO"_s).isEmpty());
    EXPECT_TRUE(client.isConnected());
    client.makeDir(u"/base/new"_s);
    EXPECT_TRUE(peer.remoteExists(u"/base/new"_s));
    EXPECT_EQ(peer.commands(u"connect"_s).size(), 1);
}

TEST(FtpClient, RefusedUploadCarriesTheReplyAndStartsNoTransfer) {
    FtpPeer peer({.readOnly = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    TempFolder local;
    const QString file = local.write(u"a.zip"_s, "data");
    FtpClient client;
    pointAt(client, peer);
    RecordingObserver observer;
    client.setTransferObserver(&observer);
    client.connect();

    EXPECT_EQ(failureOf([&] { client.put(file, u"/a.zip"_s); }), "550 Not enough privileges.");
    EXPECT_TRUE(observer.calls.isEmpty());
    EXPECT_FALSE(peer.remoteExists(u"/a.zip"_s));
}

TEST(FtpClient, FailedLoginAndRefusedConnection) {
    FtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    FtpClient client;
    pointAt(client, peer, u"wrong"_s);
    EXPECT_EQ(failureOf([&] { client.connect(); }), "530 Authentication failed.");
    EXPECT_FALSE(client.isConnected());

    // Nothing listens on 127.0.0.2 (the peer is bound to 127.0.0.1).
    client.setHost(u"127.0.0.2"_s);
    EXPECT_THAT(failureOf([&] { client.connect(); }),
                Eq("Não foi possível conectar ao servidor 127.0.0.2"));
    EXPECT_FALSE(client.isConnected());
}

// A server that accepts the connection and never says a word: the login gives up after
// the time-out instead of waiting for ever.
TEST(FtpClient, SilentServerEndsInTimeOut) {
    FtpPeer peer({.silent = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    FtpClient client;
    pointAt(client, peer);
    client.setTimeout(1000);
    RecordingObserver observer;
    client.setTransferObserver(&observer);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THAT(failureOf([&] { client.connect(); }), StartsWith("Tempo esgotado"));
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_FALSE(client.isConnected());
    // The window of a waiting caller gets its turns.
    EXPECT_GT(observer.waits, 0);
}

// A server that accepts the file and then takes no byte: the put gives up after the
// time-out and says why.
TEST(FtpClient, StalledUploadEndsInTimeOut) {
    FtpPeer peer({.stallUploads = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    TempFolder local;
    // More than the socket buffers of both sides hold.
    const QString file = local.write(u"big.zip"_s, QByteArray(64 * 1024 * 1024, 'x'));
    FtpClient client;
    pointAt(client, peer);
    client.setTimeout(3000); // room for a loaded machine to set the transfer up
    RecordingObserver observer;
    client.setTransferObserver(&observer);
    client.connect();
    QElapsedTimer clock;
    clock.start();
    EXPECT_THAT(failureOf([&] { client.put(file, u"/big.zip"_s); }), StartsWith("Tempo esgotado"));
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_THAT(observer.calls, ElementsAre(u"begin %1"_s.arg(64 * 1024 * 1024), u"end"_s));
}

// Names that would smuggle a second command are refused before anything is sent; an
// upload needs a file name and a readable local file.
TEST(FtpClient, BadNamesAndFilesAreRefusedLocally) {
    FtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    peer.writeRemote(u"/keep"_s, "x");
    TempFolder local;
    const QString file = local.write(u"a.zip"_s, "data");
    FtpClient client;
    pointAt(client, peer);
    client.connect();

    EXPECT_THROW(client.deleteFile(u"/x\r\nDELE /keep"_s), Error);
    EXPECT_THROW(client.rename(u"/keep"_s, u"/y\nDELE /keep"_s), Error);
    EXPECT_THROW(client.put(file, u"/z\r\nDELE /keep"_s), Error);
    EXPECT_TRUE(peer.remoteExists(u"/keep"_s));
    EXPECT_TRUE(peer.commands(u"DELE"_s).isEmpty());
    EXPECT_TRUE(peer.commands(u"RNFR"_s).isEmpty());

    EXPECT_THAT(failureOf([&] { client.put(file, u"/folder/"_s); }), HasSubstr("nome do arquivo"));
    EXPECT_THAT(failureOf([&] { client.put(local.file(u"missing.zip"_s), u"/m.zip"_s); }),
                HasSubstr("missing.zip"));
    EXPECT_TRUE(peer.commands(u"STOR"_s).isEmpty());
}
