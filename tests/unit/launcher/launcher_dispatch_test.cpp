#include "launcher/launcher_dispatch.h"

#include "documents/document_jobs.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "routines/globals.h"
#include "sending/email_job.h"

#include "support/run_folders.h"
#include "support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A job missing from this table comes out as 'unknown job', which no expected step list contains.
QString jobName(mode_table::Job job) {
    const std::pair<mode_table::Job, QString> names[] = {
        {imprimirEtiquetas, u"imprimirEtiquetas"_s},
        {imprimirEtiquetasPreco, u"imprimirEtiquetasPreco"_s},
        {gerarCartaCorrecao, u"gerarCartaCorrecao"_s},
        {gerarPromissorias, u"gerarPromissorias"_s},
        {gerarOrcamento, u"gerarOrcamento"_s},
        {enviarEmail, u"enviarEmail"_s},
        {gerarPromocao, u"gerarPromocao"_s},
        {gerarCarne, u"gerarCarne"_s},
        {gerarEnderecos, u"gerarEnderecos"_s},
    };
    for (const auto& [known, name] : names) {
        if (job == known) {
            return name;
        }
    }
    return u"unknown job"_s;
}

// Records what the dispatch did, in order, as short words.
class Recorder : public DispatchWindow {
public:
    void setStatusText(const QString& text) override { log << u"label:"_s + text; }
    void startBlinking() override { log << u"blink"_s; }
    void closeWindow() override { log << u"close"_s; }
    void useSendingLayout() override { log << u"sending-layout"_s; }
    void useWelcomeLayout() override { log << u"welcome-layout"_s; }

    DispatchWork work() {
        DispatchWork w;
        // step makes a callback that logs its name and throws when the name equals failing;
        // failing is compared when the callback runs, not when it is built.
        const auto step = [this](const QString& name) {
            return [this, name] {
                log << name;
                if (name == failing) {
                    throw Error(u"falhou"_s);
                }
            };
        };
        // The job is recorded by its name, so that a mode wired to another job shows.
        w.runJob = [step](mode_table::Job job) { step(jobName(job))(); };
        w.convertReport = step(u"convertReport"_s);
        w.endApplication = step(u"endApplication"_s);
        return w;
    }

    QStringList log;
    QString failing;
};

} // namespace

// Each test runs in its own working folder with its own executable folder.
class Dispatch : public ::testing::Test {
protected:
    // The dispatch sets the global modoExecucao, so it is cleared before each test.
    void SetUp() override { modoExecucao.clear(); }
    QStringList run(const QStringList& arguments) {
        Recorder recorder;
        LauncherDispatch dispatch(arguments, recorder, recorder.work());
        dispatch.run();
        return recorder.log;
    }
    QByteArray retTxt() const {
        QFile file(exe_.file(u"RET.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    RunFolders folders_;
    // These refer into folders_, which is declared first and so is built first.
    const TempFolder& exe_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
};

TEST_F(Dispatch, EachModeRunsItsStepsInOrder) {
    const struct {
        QString word;
        QStringList steps;
    } cases[] = {
        {u"COD_BARRA"_s, {u"label:Impressão de etiquetas."_s, u"imprimirEtiquetas"_s}},
        {u"cod_red"_s, {u"label:Impressão de etiquetas."_s, u"imprimirEtiquetasPreco"_s}},
        {u"CCE"_s, {u"label:Impressão de Carta de Correção."_s, u"gerarCartaCorrecao"_s}},
        {u"PROMISSORIA"_s, {u"label:Impressão de promissórias."_s, u"gerarPromissorias"_s}},
        {u"SUMARIO"_s, {u"convertReport"_s, u"endApplication"_s}},
        {u"ORCAMENTO"_s, {u"label:Geração de orçamentos."_s, u"gerarOrcamento"_s}},
        {u" email "_s, {u"sending-layout"_s, u"enviarEmail"_s}},
        {u"PROMOCAO"_s, {u"label:Impressão de etiquetas de promoção."_s, u"gerarPromocao"_s}},
        {u"CARNE"_s, {u"gerarCarne"_s}},
        {u"ENDERECO"_s, {u"label:Impressão de ENDERECOS."_s, u"gerarEnderecos"_s}},
        {u"PDF"_s, {}},
        {u"FTP"_s, {}},
        {u"SMS"_s, {}},
    };
    // SUMARIO converts and ends with no label; ' email ' still selects sending despite its blanks;
    // CARNE sets no label; PDF, FTP and SMS run no step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(run({c.word}), c.steps);
        EXPECT_EQ(modoExecucao, c.word); // kept as given, not normalised
    }
    // None of these modes writes the status file.
    EXPECT_EQ(retTxt(), QByteArray("<none>"));
}

TEST_F(Dispatch, AMissingOrUnknownWordIsReportedAndNothingEnds) {
    const QStringList welcome = {u"welcome-layout"_s, u"label:Sistema de relatórios e email."_s};
    // Empty, blank, partial, combined and non-matching words all fall to the welcome layout and
    // one status line.
    for (const QStringList& arguments :
         {QStringList(), QStringList{QString()}, QStringList{u" \t"_s}, QStringList{u"P"_s},
          QStringList{u"COD"_s}, QStringList{u"CCE,PDF"_s}, QStringList{u"promissória"_s}}) {
        SCOPED_TRACE(arguments.value(0).toStdString());
        // Removed on each pass so the check sees only the line this run wrote.
        QFile::remove(exe_.file(u"RET.TXT"_s));
        EXPECT_EQ(run(arguments), welcome);
        EXPECT_EQ(retTxt(), QByteArray("Erro: Iniciado sem parametro.\r\n"));
    }
}

TEST_F(Dispatch, DiscoWritesTheDriveTypeOfArgumentTwoThenEnds) {
    TempFolder prefix;
    QDir().mkpath(prefix.file(u"dosdevices"_s));
    {
        ScopedEnvironment environment;
        environment.set("WINEPREFIX", prefix.path().toLocal8Bit());
        // With an empty dosdevices folder, drive k does not exist; that text goes to the status
        // file with CR LF and the run ends.
        EXPECT_EQ(run({u"disco"_s, u"k"_s}), QStringList{u"endApplication"_s});
    }
    EXPECT_EQ(retTxt(), QByteArray("DRIVE NAO EXISTE\r\n"));
}

// The status file was proved writable at start-up; when it fails later all the same, the
// dispatch leaves the end to the failure's exit code (the reason goes to standard error).
TEST_F(Dispatch, AFailedStatusWriteDoesNotEndAsASuccess) {
    // The status file would go into a folder that does not exist.
    folders::setExecutableForTesting(exe_.file(u"missing"_s));
    Recorder recorder;
    LauncherDispatch disco({u"DISCO"_s, u"k"_s}, recorder, recorder.work());
    EXPECT_NO_THROW(disco.run());
    EXPECT_FALSE(recorder.log.contains(u"endApplication"_s));
    LauncherDispatch unknown({u"X"_s}, recorder, recorder.work());
    EXPECT_NO_THROW(unknown.run());
    EXPECT_FALSE(recorder.log.contains(u"endApplication"_s));
}

// Nobody watches the conversion: its failure is a status line, and the run ends.
TEST_F(Dispatch, AFailedConversionIsAStatusLineAndTheEnd) {
    Recorder recorder;
    recorder.failing = u"convertReport"_s;
    // The failure's text is written as 'Erro: ' plus the message, and endApplication still runs
    // after it.
    LauncherDispatch dispatch({u"SUMARIO"_s, u"r.txt"_s, u"P"_s}, recorder, recorder.work());
    EXPECT_NO_THROW(dispatch.run());
    EXPECT_EQ(recorder.log, (QStringList{u"convertReport"_s, u"endApplication"_s}));
    QFile ret(exe_.file(u"RET.TXT"_s));
    ASSERT_TRUE(ret.open(QIODevice::ReadOnly));
    EXPECT_EQ(ret.readAll(), QByteArray("Erro: falhou\r\n"));
}

TEST_F(Dispatch, TheErrorFileIsDeletedFromTheWorkingFolder) {
    work_.write(u"dados/erro.txt"_s, "x");
    run({u"PDF"_s});
    EXPECT_FALSE(QFile::exists(work_.file(u"dados/erro.txt"_s)));
    // Only the file is deleted; its folder stays.
    EXPECT_TRUE(QDir(work_.file(u"dados"_s)).exists());
}
