// SUMARIO with "P": the real program converts a report file to a PDF beside it and ends.
#include "support/e2e_run.h"
#include "support/pdf_reading.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Three pages of a Windows-1252 report (a form feed starts a page) with the accents of the
// domain, a euro sign (0x80) and an en dash (0x96).
const QByteArray textReport = "Relat\xf3rio de vendas \x96 mar\xe7o\r\nTotal: \x80 1.234,56\r\n"
                              "\fP\xe1gina dois\r\n\fP\xe1gina tr\xeas \x96 fim\r\n";

} // namespace

TEST(SumarioConversion, TextAndRtfReportsBecomeAPdfBesideThem) {
    E2eRun run;
    run.writeWorkFile(u"rel/vendas.mar.txt"_s, textReport);
    run.writeWorkFile(u"rel/Resumo.rtf"_s,
                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                      "Resumo do m\\'eas \\'80 10 \\'96 {\\b ok}\\par Marca:\\fs4 \\fs23 x\\par}");
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"rel\\vendas.mar.txt"_s, u"P"_s}));
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"rel\\Resumo.rtf"_s, u"p"_s}));

    for (const QString& written : {u"rel/VENDAS.PDF"_s, u"rel/RESUMO.PDF"_s}) {
        EXPECT_EQ(pdfStructureFaults(run.workFile(written)), QString()) << written.toStdString();
    }
    const QStringList text = pageTexts(run.workFile(u"rel/VENDAS.PDF"_s));
    ASSERT_EQ(text.size(), 3);
    EXPECT_TRUE(text[0].contains(u"Relatório de vendas – março"_s)) << text[0].toStdString();
    EXPECT_TRUE(text[0].contains(u"Total: € 1.234,56"_s)) << text[0].toStdString();
    EXPECT_TRUE(text[1].contains(u"Página dois"_s));
    EXPECT_TRUE(text[2].contains(u"Página três – fim"_s));

    const QStringList rtf = pageTexts(run.workFile(u"rel/RESUMO.PDF"_s));
    ASSERT_EQ(rtf.size(), 1);
    EXPECT_TRUE(rtf[0].contains(u"Resumo do mês € 10 – ok"_s)) << rtf[0].toStdString();
    EXPECT_TRUE(rtf[0].contains(u"Marca:αx"_s)) << rtf[0].toStdString();

    // Success writes no status line and shows nothing.
    EXPECT_FALSE(run.retExists());
    EXPECT_EQ(run.journalLines(), QStringList());
}

TEST(SumarioConversion, APdfIsCopiedUnderItsBaseName) {
    E2eRun run;
    run.writeWorkFile(u"fonte.txt"_s, textReport);
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"fonte.txt"_s, u"P"_s}));
    QFile made(run.workFile(u"FONTE.PDF"_s));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray pdf = made.readAll();
    run.writeWorkFile(u"a.b.pdf"_s, pdf);
    run.writeWorkFile(u"x.pdf"_s, pdf);

    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"a.b.pdf"_s, u"P"_s}));
    QFile copy(run.workFile(u"A.PDF"_s));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), pdf);
    EXPECT_EQ(pageTexts(run.workFile(u"A.PDF"_s)).size(), 3);
    EXPECT_FALSE(run.retExists());

    // With a single dot the destination is the viewed file itself (X.PDF is x.pdf for the
    // calling program).
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"x.pdf"_s, u"P"_s}));
    EXPECT_EQ(run.retLines(), QStringList{u"Erro: O arquivo já é um pdf."_s});
    EXPECT_FALSE(QFile::exists(run.workFile(u"X.PDF"_s)));
    EXPECT_EQ(run.journalLines(), QStringList());
}

// Nobody is at the screen during the conversion: every failure is "Erro: " and the reason,
// naming the file as the caller wrote it, and the run ends.
TEST(SumarioConversion, EveryFailureIsAStatusLineAndTheEnd) {
    E2eRun run;
    run.runUnprivileged();
    run.writeWorkFile(u"fonte.txt"_s, textReport);
    ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, u"fonte.txt"_s, u"P"_s}));
    QFile made(run.workFile(u"FONTE.PDF"_s));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray pdf = made.readAll();

    const QString unreadable = run.writeWorkFile(u"rel/trancado.txt"_s, textReport);
    QFile::setPermissions(unreadable, QFile::WriteOwner);
    run.writeWorkFile(u"rel/vazio.pdf"_s, "%PDF-1.7\n%%EOF\n");
    run.writeWorkFile(u"rel/cortado.pdf"_s, pdf.left(pdf.size() / 2));

    const struct {
        QString file;
        QByteArray ret;
    } cases[] = {
        {u"rel\\nada.txt"_s, "Erro: O arquivo \"rel\\nada.txt\" n\xe3o existe.\r\n"},
        {u"rel\\trancado.txt"_s,
         "Erro: O arquivo \"rel\\trancado.txt\" n\xe3o pode ser lido: Permiss\xe3o negada.\r\n"},
        {u"rel\\vazio.pdf"_s, "Erro: O arquivo \"rel\\vazio.pdf\" est\xe1 danificado ou n\xe3o "
                              "pode ser aberto como relat\xf3rio.\r\n"},
        {u"rel\\cortado.pdf"_s, "Erro: O arquivo \"rel\\cortado.pdf\" est\xe1 danificado ou n\xe3o "
                                "pode ser aberto como relat\xf3rio.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(run.binFolder() + u"/RET.TXT"_s);
        ASSERT_TRUE(run.runToEnd({u"SUMARIO"_s, c.file, u"P"_s}, 15000))
            << "the program did not end by itself";
        EXPECT_TRUE(run.endedNormally());
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_EQ(run.retBytes(), c.ret) << run.standardError().toStdString();
        EXPECT_EQ(run.journalLines(), QStringList());
    }
    // The inputs stay, and no PDF was made of them.
    EXPECT_TRUE(QFile::exists(unreadable));
    EXPECT_TRUE(QFile::exists(run.workFile(u"rel/vazio.pdf"_s)));
    EXPECT_TRUE(QFile::exists(run.workFile(u"rel/cortado.pdf"_s)));
    EXPECT_FALSE(QFile::exists(run.workFile(u"rel/VAZIO.PDF"_s)));
    EXPECT_FALSE(QFile::exists(run.workFile(u"rel/CORTADO.PDF"_s)));
}
