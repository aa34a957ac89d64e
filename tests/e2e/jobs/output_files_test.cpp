// Where the document jobs write and what they leave: outputs that are links, devices or
// FIFOs, a run killed while its PDF is written, the modes of new and replaced PDFs, fixed
// inputs in another letter case, messages naming files as the caller wrote them, a full disk.
#include "document_run.h"
#include "support/file_facts.h"
#include "support/qstring_printer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString notRegular =
    u"o caminho não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)."_s;

QString instalments(int count) {
    QString text = u"[EMPRESA]\nempresa=Móveis Boa Vista\n"_s;
    for (int n = 1; n <= count; ++n) {
        text += u"[Carne%1]\ncod_cli=C-77\nnome_cli=Rita de Cássia\nparcela=%1\nn_parcela=%2\n"
                u"vencimento=10/01/2026\nvalor=R$ 80,00\njuros=R$ 0,05 ao dia\nmulta=2%\n"_s.arg(n)
                    .arg(count);
    }
    return text;
}

QString notes(int count) {
    QString text;
    text.reserve(count * 300);
    for (int n = 1; n <= count; ++n) {
        text +=
            u"[DOC%1]\nnumero=%1\nvencimento=10/01/2026\nemissao=10/12/2025\n"
            u"valor=R$ 1.234,56\nrecebedor=Comércio de Móveis Boa Vista\n"
            u"valor_extenso=mil duzentos e trinta e quatro reais\nemitente=Fulano de Tal\n"_s.arg(
                n);
    }
    return text;
}

// The names in a folder, hidden ones included, as one text for messages.
QString listing(const QString& folder) {
    return folderEntries(folder).join(u' ');
}

// A small tmpfs mounted on a folder for one scope (root only).
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount(folder_.constData());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// True while the process `pid` holds open, inside `folder`, a file that begins as a PDF
// does: the PDF is being written (the pages waiting beside it do not begin so).
bool writesPdfIn(qint64 pid, const QString& folder) {
    const QString fds = u"/proc/%1/fd"_s.arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        const QString link = fds + u'/' + fd;
        if (!QFileInfo(link).symLinkTarget().startsWith(folder + u'/')) {
            continue;
        }
        QFile file(link);
        if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-") {
            return true;
        }
    }
    return false;
}

} // namespace

// A link is followed and the file it names replaced; the link stays a link. With the jobs
// that delete the old output first, the link's target is what goes.
TEST(OutputFiles, AnOutputThatIsALinkReplacesItsTarget) {
    DocumentRun run;
    run.writeIni(u"dados/promissoria.ini"_s, notes(2));
    run.writeIni(u"dados/carne.ini"_s, instalments(2));
    run.writeWorkFile(u"real/notas.pdf"_s, "old notes");
    run.writeWorkFile(u"real/carne.pdf"_s, "old booklet");
    ASSERT_EQ(::symlink("../real/notas.pdf",
                        QFile::encodeName(run.workFile(u"dados/promissoria.pdf"_s)).constData()),
              0);
    ASSERT_EQ(
        ::symlink("real/carne.pdf", QFile::encodeName(run.workFile(u"carne.pdf"_s)).constData()),
        0);

    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));

    EXPECT_EQ(fileType(run.workFile(u"dados/promissoria.pdf"_s)), S_IFLNK);
    EXPECT_EQ(fileType(run.workFile(u"carne.pdf"_s)), S_IFLNK);
    EXPECT_EQ(readPdf(run.workFile(u"real/notas.pdf"_s)).pages, 1);
    EXPECT_TRUE(readPdf(run.workFile(u"real/carne.pdf"_s)).text.contains(u"Rita de Cássia"_s));
    EXPECT_EQ(listing(run.workFile(u"real"_s)), u"carne.pdf notas.pdf"_s);
}

// A device or a FIFO named as the output is refused before anything is written and left as
// it is; the job fails as a failed output fails it, and its input goes or stays as it would.
TEST(OutputFiles, ADeviceOrAFifoIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        QString mode;
        QString argument; // the booklet's output
        QString output;   // in the working folder
        QString input;
        QString message;
        bool inputKept;
    };
    const Case cases[] = {
        {"promissory notes",
         u"PROMISSORIA"_s,
         {},
         u"dados/promissoria.pdf"_s,
         u"dados/promissoria.ini"_s,
         u"Probelmas ao imprimir a promissória. Não foi possível gravar o arquivo "
         u"\".\\dados\\promissoria.pdf\": "_s +
             notRegular,
         true},
        {"booklet", u"CARNE"_s, u"saida\\carne.pdf"_s, u"saida/carne.pdf"_s, u"dados/carne.ini"_s,
         u"Probelmas ao imprimir o carnê. Não foi possível gravar o arquivo "
         u"\"saida\\carne.pdf\": "_s +
             notRegular,
         false},
        {"correction letter",
         u"CCE"_s,
         {},
         u"nfe/pdf/35250312345678000190550010000012341000012345-CC-e.pdf"_s,
         u"nfe/cce.ini"_s,
         u"Probelmas ao gerar a carta de correção. Não foi possível gravar o arquivo "
         u"\".\\nfe\\pdf\\35250312345678000190550010000012341000012345-CC-e.pdf\": "_s +
             notRegular,
         true},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        for (const bool device : {false, true}) {
            if (device && !root) {
                continue; // a device of the test's own needs root; the FIFO shows the rule
            }
            SCOPED_TRACE(std::string(c.name) + (device ? " to a device" : " to a FIFO"));
            DocumentRun run;
            if (c.mode == u"CCE"_s) {
                run.copySample(c.input);
            } else {
                run.writeIni(c.input, c.mode == u"CARNE"_s ? instalments(1) : notes(1));
            }
            const QString folder = QFileInfo(run.workFile(c.output)).path();
            QDir().mkpath(folder);
            const QByteArray output = QFile::encodeName(run.workFile(c.output));
            // A device like /dev/null, and a FIFO that would stop a writer with no reader.
            ASSERT_EQ(device ? ::mknod(output.constData(), S_IFCHR | 0666, makedev(1, 3))
                             : ::mkfifo(output.constData(), 0666),
                      0);
            QStringList outputFolder = folderEntries(folder);
            if (!c.inputKept) {
                outputFolder.removeOne(QFileInfo(c.input).fileName());
            }
            QStringList arguments{c.mode};
            if (!c.argument.isEmpty()) {
                arguments << c.argument;
            }
            ASSERT_TRUE(run.runToEnd(arguments));
            EXPECT_EQ(run.journalLines(), QStringList{u"message\t"_s + c.message});
            EXPECT_EQ(fileType(run.workFile(c.output)), device ? S_IFCHR : S_IFIFO);
            EXPECT_EQ(run.workFileExists(c.input), c.inputKept);
            EXPECT_EQ(listing(folder), outputFolder.join(u' ')); // nothing left beside it
        }
    }
}

// The quotation's render stage fails as its Part says: the message, an empty marker named
// after the output, the input gone.
TEST(OutputFiles, AQuotationToAFifoFailsItsRenderStage) {
    DocumentRun run;
    run.copySample(u"dados/orcam.ini"_s);
    run.copySample(u"imagens/logo.jpg"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(run.workFile(u"dav/ORC000123.pdf"_s)).constData(), 0666),
              0);
    ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
    EXPECT_EQ(run.journalLines(),
              QStringList{u"message\tNão foi possivel gerar o sumario. PDF já aberto.\\rERRO: Não "
                          u"foi possível gravar o arquivo \".\\dav\\ORC000123.pdf\": "_s +
                          notRegular});
    EXPECT_EQ(fileType(run.workFile(u"dav/ORC000123.pdf"_s)), S_IFIFO);
    EXPECT_TRUE(run.workFileExists(u"dados/ORC000123.txt"_s));
    EXPECT_EQ(run.workFileBytes(u"dados/ORC000123.txt"_s), QByteArray());
    EXPECT_FALSE(run.workFileExists(u"dados/orcam.ini"_s));
}

// A run killed while its PDF is being written leaves no file under any name: the old PDF of
// a booklet stays as it was, the promissory notes' (deleted first) is simply absent.
TEST(OutputFiles, ARunKilledWhileWritingItsPdfLeavesNothingBehind) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString input;
        QString text;
        QString output;
        QByteArray before; // empty: no old output
        bool inputConsumedFirst;
    };
    const Case cases[] = {
        {"50,000 promissory notes",
         {u"PROMISSORIA"_s},
         u"dados/promissoria.ini"_s,
         notes(50000),
         u"dados/promissoria.pdf"_s,
         {},
         false},
        {"a booklet over an older one",
         {u"CARNE"_s, u"dados\\carne.pdf"_s},
         u"dados/carne.ini"_s,
         instalments(20000),
         u"dados/carne.pdf"_s,
         "an older booklet",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        run.writeIni(c.input, c.text);
        if (!c.before.isEmpty()) {
            run.writeWorkFile(c.output, c.before);
        }
        QStringList before = folderEntries(run.workFile(u"dados"_s));
        if (c.inputConsumedFirst) {
            before.removeOne(QFileInfo(c.input).fileName()); // the booklet's, once read
        }
        run.start(c.arguments);
        const QString folder = QFileInfo(run.workFile(c.output)).absolutePath();
        QElapsedTimer timer;
        timer.start();
        bool writing = false;
        while (run.running() && !writing && timer.elapsed() < 120000) {
            writing = writesPdfIn(run.processId(), folder);
            if (!writing) {
                QThread::usleep(500);
            }
        }
        ASSERT_TRUE(writing) << "the PDF was never seen being written";
        ASSERT_TRUE(run.running());
        run.stop();
        EXPECT_FALSE(run.endedNormally());

        EXPECT_EQ(listing(run.workFile(u"dados"_s)), before.join(u' '));
        EXPECT_EQ(run.workFileBytes(c.output), c.before);
        EXPECT_EQ(listing(run.workFolder()), u"dados dav nfe"_s);
    }
}

// A new PDF gets the usual mode (0666 less the umask), so that a shared folder or another
// user can open it; a replaced one keeps the mode it had.
TEST(OutputFiles, ANewPdfHasTheUsualModeAndAReplacedOneKeepsItsOwn) {
    for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        DocumentRun run;
        run.writeIni(u"dados/promissoria.ini"_s, notes(1));
        ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
        EXPECT_EQ(readPdf(run.workFile(u"dados/promissoria.pdf"_s)).pages, 1);
        EXPECT_EQ(permissionBits(run.workFile(u"dados/promissoria.pdf"_s)),
                  static_cast<int>(0666 & ~mask));
    }
    DocumentRun run;
    run.writeIni(u"dados/carne.ini"_s, instalments(1));
    const QString old = run.writeWorkFile(u"carne.pdf"_s, "an older booklet");
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
    ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
    EXPECT_TRUE(readPdf(old).readable);
    EXPECT_EQ(permissionBits(old), 0640);
}

// The fixed inputs and layouts are found in any letter case, as on Windows, where
// DADOS\ORCAM.INI is the file .\dados\orcam.ini names; the consumed input goes.
TEST(OutputFiles, FixedInputsAreFoundInAnyLetterCase) {
    {
        DocumentRun run;
        ASSERT_TRUE(QDir(run.workFolder()).rename(u"dados"_s, u"DADOS"_s));
        run.copySample(u"imagens/logo.jpg"_s);
        run.copySample(u"dados/orcam.ini"_s);
        ASSERT_TRUE(
            QFile::rename(run.workFile(u"dados/orcam.ini"_s), run.workFile(u"DADOS/ORCAM.INI"_s)));
        ASSERT_TRUE(QDir(run.workFolder()).rmdir(u"dados"_s));
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        EXPECT_EQ(run.journalLines(), QStringList{u"open\tdav/ORC000123.pdf"_s});
        EXPECT_TRUE(readPdf(run.workFile(u"dav/ORC000123.pdf"_s)).readable);
        EXPECT_FALSE(run.workFileExists(u"DADOS/ORCAM.INI"_s));
    }
    {
        DocumentRun run;
        ASSERT_TRUE(QDir(run.workFolder()).rename(u"dados"_s, u"Dados"_s));
        run.writeIni(u"Dados/Carne.INI"_s, instalments(1));
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
        EXPECT_EQ(run.journalLines(), QStringList{u"open\tcarne.pdf"_s});
        EXPECT_TRUE(readPdf(run.workFile(u"carne.pdf"_s)).text.contains(u"Rita de Cássia"_s));
        EXPECT_FALSE(run.workFileExists(u"Dados/Carne.INI"_s));
    }
}

// A message names the output as the calling program wrote it, never the folder a drive
// letter is mapped to.
TEST(OutputFiles, AMissingFolderIsNamedAsTheCallerWroteIt) {
    {
        DocumentRun run;
        run.writeIni(u"dados/carne.ini"_s, instalments(1));
        QDir().mkpath(run.workFile(u"drive_c/SISTEMA"_s));
        run.mapDrive(u"c"_s, run.workFile(u"drive_c"_s));
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"C:\\SISTEMA\\dav\\x.pdf"_s}));
        EXPECT_EQ(run.journalLines(),
                  QStringList{u"message\tProbelmas ao imprimir o carnê. Não foi possível criar o "
                              u"arquivo \"C:\\SISTEMA\\dav\\x.pdf\": Arquivo ou pasta não "
                              u"encontrado."_s});
    }
    {
        DocumentRun run;
        run.copySample(u"dados/orcam.ini"_s);
        ASSERT_TRUE(QDir(run.workFolder()).rmdir(u"dav"_s));
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        EXPECT_EQ(run.journalLines(),
                  QStringList{u"message\tNão foi possivel gerar o sumario. PDF já aberto.\\rERRO: "
                              u"Não foi possível criar o arquivo \".\\dav\\ORC000123.pdf\": "
                              u"Arquivo ou pasta não encontrado."_s});
    }
}

// A full disk gives the system's reason and the file, whether it strikes while the pages
// wait beside the output, while the PDF itself is written, or in a converted report.
TEST(OutputFiles, AFullDiskIsNamedWithItsReason) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    // How large the booklet is, written where there is room.
    const QString booklet = instalments(300);
    qint64 size = 0;
    {
        DocumentRun run;
        run.writeIni(u"dados/carne.ini"_s, booklet);
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
        size = QFileInfo(run.workFile(u"carne.pdf"_s)).size();
        ASSERT_GT(size, 256 * 1024);
    }
    const QString full = u"Probelmas ao imprimir o carnê. Não foi possível gravar o arquivo "
                         u"\"cheio\\carne.pdf\": Não há espaço livre no dispositivo."_s;
    // Full within the first blocks written, and half way through the PDF.
    for (const qint64 room : {qint64{64 * 1024}, size / 2}) {
        SCOPED_TRACE(room);
        DocumentRun run;
        run.writeIni(u"dados/carne.ini"_s, booklet);
        const SmallDisk disk(run.workFile(u"cheio"_s), room);
        ASSERT_TRUE(disk.mounted());
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"cheio\\carne.pdf"_s}));
        EXPECT_EQ(run.journalLines(), QStringList{u"message\t"_s + full});
        EXPECT_EQ(listing(run.workFile(u"cheio"_s)), QString());
    }
    {
        // A long text report converted beside itself on a disk that holds only the report.
        DocumentRun run;
        QByteArray report;
        for (int line = 0; line < 40000; ++line) {
            report +=
                "Linha " + QByteArray::number(line) + " do relat\xf3rio de vendas do m\xeas\r\n";
        }
        const SmallDisk disk(run.workFile(u"cheio"_s), report.size() + 16 * 1024);
        ASSERT_TRUE(disk.mounted());
        run.writeWorkFile(u"cheio/vendas.txt"_s, report);
        ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"cheio\\vendas.txt"_s, u"P"_s}));
        EXPECT_EQ(run.journalLines(),
                  QStringList{u"error\tNão foi possível gravar o arquivo \"CHEIO\\VENDAS.PDF\": "
                              u"Não há espaço livre no dispositivo."_s});
        EXPECT_EQ(run.retLines(), QStringList{u"Erro: problema ao salvar arquivo."_s});
        EXPECT_EQ(listing(run.workFile(u"cheio"_s)), u"vendas.txt"_s);
    }
}
