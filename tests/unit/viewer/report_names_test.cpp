/*
 * Checks the report_names helpers against tables of inputs: how a path splits into file name,
 * folder and extension, the upper-cased base name and PDF destination, the window caption built
 * around the vendor banner, and the text of a file's date. Each row is checked field by field, so
 * one bad row does not hide the others.
 */
#include "viewer/report_names.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The base name is cut at the first dot of the file name, so "C:\rel\Vendas.jan.txt" gives VENDAS
// and C:\REL\VENDAS.PDF. Only the last extension decides isPdf, so "r.pdf.txt" is no PDF.
TEST(ReportNames, PartsOfThePathAsTheCallingProgramWritesIt) {
    const struct {
        QString path;
        QString fileName;
        QString folder;
        QString extension;
        bool pdf;
        QString baseName;
        QString destino;
    } cases[] = {
        {u"c:\\rel\\vendas.rtf"_s, u"vendas.rtf"_s, u"c:\\rel\\"_s, u".rtf"_s, false, u"VENDAS"_s,
         u"C:\\REL\\VENDAS.PDF"_s},
        {u"C:\\rel\\Vendas.jan.txt"_s, u"Vendas.jan.txt"_s, u"C:\\rel\\"_s, u".txt"_s, false,
         u"VENDAS"_s, u"C:\\REL\\VENDAS.PDF"_s},
        {u"vendas.2018.txt"_s, u"vendas.2018.txt"_s, u""_s, u".txt"_s, false, u"VENDAS"_s,
         u"VENDAS.PDF"_s},
        // Only a to z are upper-cased.
        {u"cotação.txt"_s, u"cotação.txt"_s, u""_s, u".txt"_s, false, u"COTAçãO"_s,
         u"COTAçãO.PDF"_s},
        {u"d:relatorio"_s, u"relatorio"_s, u"d:"_s, u""_s, false, u"RELATORIO"_s,
         u"D:RELATORIO.PDF"_s},
        {u"rel/a.b.pdf"_s, u"a.b.pdf"_s, u"rel/"_s, u".pdf"_s, true, u"A"_s, u"REL/A.PDF"_s},
        {u".\\rel\\x.PDF"_s, u"x.PDF"_s, u".\\rel\\"_s, u".PDF"_s, true, u"X"_s,
         u".\\REL\\X.PDF"_s},
        {u"r.Pdf"_s, u"r.Pdf"_s, u""_s, u".Pdf"_s, true, u"R"_s, u"R.PDF"_s},
        {u"r.pdf.txt"_s, u"r.pdf.txt"_s, u""_s, u".txt"_s, false, u"R"_s, u"R.PDF"_s},
        // A dot in a folder name is no extension; an empty part before a dot is skipped.
        {u"c:\\rel.2018\\vendas"_s, u"vendas"_s, u"c:\\rel.2018\\"_s, u""_s, false, u"VENDAS"_s,
         u"C:\\REL.2018\\VENDAS.PDF"_s},
        {u".oculto.txt"_s, u".oculto.txt"_s, u""_s, u".txt"_s, false, u"OCULTO"_s, u"OCULTO.PDF"_s},
    };
    for (const auto& c : cases) {
        // Labels every failure inside the loop with the row's path.
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(report_names::fileName(c.path), c.fileName);
        EXPECT_EQ(report_names::folder(c.path), c.folder);
        EXPECT_EQ(report_names::extension(c.path), c.extension);
        EXPECT_EQ(report_names::isPdf(c.path), c.pdf);
        EXPECT_EQ(report_names::baseName(c.path), c.baseName);
        EXPECT_EQ(report_names::conversionDestination(c.path), c.destino);
    }
}

// The banner must split into three parts at " - ", and the caption adds the file name upper-cased
// for a to z only, so "relatório" keeps its lower-case ó.
TEST(ReportNames, CaptionIsTheBannerAndTheUpperCasedFileName) {
    const QString banner = QString::fromUtf16(report_names::vendorBanner);
    EXPECT_EQ(banner.split(u" - "_s).size(), 3);
    EXPECT_EQ(report_names::caption(u"c:\\rel\\vendas.rtf"_s), banner + u"  --  ( VENDAS.RTF )"_s);
    EXPECT_EQ(report_names::caption(u"relatório.txt"_s), banner + u"  --  ( RELATóRIO.TXT )"_s);
}

// Seconds are shown in steps of two, so 14:05:07 reads 14:05:06. A time that falls to 00:00:00
// that way, such as 00:00:01, leaves the date alone.
TEST(ReportNames, FileDateAtTwoSecondsWithoutTimeAtMidnight) {
    // The Brazilian locale gives the day/month/year order the cases expect.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QDate day(2024, 3, 9);
    const struct {
        QTime time;
        QString shown;
    } cases[] = {
        {QTime(14, 5, 7), u"09/03/2024 14:05:06"_s}, {QTime(14, 5, 8), u"09/03/2024 14:05:08"_s},
        {QTime(0, 0, 0), u"09/03/2024"_s},           {QTime(0, 0, 1), u"09/03/2024"_s},
        {QTime(0, 0, 2), u"09/03/2024 00:00:02"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report_names::fileDateText(QDateTime(day, c.time)), c.shown)
            << c.time.toString().toStdString();
    }
    // Restores the default locale for later tests; EXPECT failures do not return early, so this
    // line always runs.
    QLocale::setDefault(QLocale::system());
}
