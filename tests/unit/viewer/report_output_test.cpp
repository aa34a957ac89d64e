// Saving, e-mail hand-over and the unattended conversion, without the window: the viewer's
// state is made by the same loader the window uses, the dialogs are scripted.
#include "platform/pdfview/pdf_document.h"
#include "platform/richtext/page_engine.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/system/folders.h"
#include "support/column_report.h"
#include "support/pdf_reading.h"
#include "support/qstring_printer.h"
#include "support/recording_interaction.h"
#include "support/run_folders.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "viewer/report_names.h"
#include "viewer/report_output.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ScriptedDialogs : public OutputDialogs {
public:
    std::optional<QString> answer; // what the save dialog returns
    QStringList asked;             // "save: folder|name", "email: attachment"

    std::optional<QString> askSaveFile(const QString& folder, const QString& fileName) override {
        asked.append(u"save: "_s + folder + u'|' + fileName);
        return answer;
    }
    void openEmailForm(const QString& attachment) override {
        asked.append(u"email: "_s + attachment);
    }
};

// A report with the accents of the domain, a euro sign and an en dash (Windows-1252 0x80 and
// 0x96), and a size change that the print copy turns into an alpha.
const QByteArray rtfReport = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                             "Relat\\'f3rio de vendas \\'80 10 \\'96 a\\'e7\\'e3o\\par "
                             "Marca:\\fs4 \\fs23 fim\\par}";

class ReportOutputTest : public ::testing::Test {
protected:
    void SetUp() override { environment_.set("TMPDIR", userTemp_.path().toLocal8Bit()); }

    // A text report loaded into both copies, named `name` in the working folder.
    ViewerState textReport(const QString& name, const QByteArray& bytes) {
        const QString file = work_.write(name, bytes);
        ReportTextLoader::load(bytes, ReportCopy::Display, display_);
        ReportTextLoader::load(bytes, ReportCopy::Print, print_);
        return {false, &display_, &print_, nullptr, u"caption"_s, file};
    }
    ViewerState pdfReport(const QString& name) {
        const QString file = work_.file(name);
        {
            QTextDocument source;
            ReportTextLoader::load("Folha um\fFolha dois\f", ReportCopy::Print, source);
            QDir().mkpath(QFileInfo(file).path());
            PageEngine(source, PageSetup{}).exportPdf(file);
        }
        pdf_ = std::make_unique<PdfDocument>(file);
        return {true, &display_, nullptr, pdf_.get(), u"caption"_s, file};
    }
    // "RET.TXT" as bytes (Windows-1252), "(none)" when it was not written.
    QByteArray ret() const {
        QFile file(bin_.file(u"RET.TXT"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // The PDFs of the three outputs of a text report named `name`: the conversion beside it,
    // "Salvar" and the e-mail copy.
    QStringList allOutputs(const QString& name, const QByteArray& bytes) {
        const ViewerState state = textReport(name, bytes);
        ReportOutput(state, dialogs_).salvarPDFExterno();
        dialogs_.answer = work_.file(u"salvo.pdf"_s);
        ReportOutput(state, dialogs_).save();
        ReportOutput(state, dialogs_).email();
        return {work_.file(name.section(u'.', 0, 0).toUpper() + u".PDF"_s), *dialogs_.answer,
                userTemp_.file(u"Sumario.pdf"_s)};
    }
    static QString textOf(const QString& pdf) {
        const auto document = loadPdf(pdf);
        return document ? pageText(*document, 0) : u"(unreadable)"_s;
    }

    RunFolders run_;
    const TempFolder& bin_ = run_.bin;
    const TempFolder& work_ = run_.work;
    TempFolder userTemp_;
    ScopedEnvironment environment_;
    QTextDocument display_;
    QTextDocument print_;
    std::unique_ptr<PdfDocument> pdf_;
    Shown shown_;
    RecordingInteraction::Installed recorder_{shown_};
    ScriptedDialogs dialogs_;
};

} // namespace

TEST_F(ReportOutputTest, ConvertsATextReportBesideItAndWritesNoStatus) {
    ReportOutput(textReport(u"rel/Vendas.jan.rtf"_s, rtfReport), dialogs_).salvarPDFExterno();
    const QString pdf = work_.file(u"rel/VENDAS.PDF"_s);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = textOf(pdf);
    EXPECT_TRUE(text.contains(u"Relatório de vendas € 10 – ação"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Marca:α"_s)) << text.toStdString(); // the print copy
    EXPECT_EQ(ret(), "(none)");
    EXPECT_TRUE(shown_.messages.isEmpty());
}

TEST_F(ReportOutputTest, ConversionReplacesAnExistingFileWhateverItsLetterCase) {
    const QString existing = work_.write(u"vendas.pdf"_s, "old");
    ReportOutput(textReport(u"vendas.txt"_s, "Novo relatorio\r\n"), dialogs_).salvarPDFExterno();
    EXPECT_TRUE(textOf(existing).contains(u"Novo relatorio"_s));
    EXPECT_FALSE(QFile::exists(work_.file(u"VENDAS.PDF"_s)));
}

TEST_F(ReportOutputTest, ConversionOfAPdfCopiesItUnlessItIsTheDestinationItself) {
    ReportOutput(pdfReport(u"a.b.pdf"_s), dialogs_).salvarPDFExterno();
    QFile copy(work_.file(u"A.PDF"_s));
    QFile source(work_.file(u"a.b.pdf"_s));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
    EXPECT_EQ(ret(), "(none)");

    // x.pdf gives X.PDF: the same file for the calling program.
    ReportOutput(pdfReport(u"x.pdf"_s), dialogs_).salvarPDFExterno();
    EXPECT_EQ(ret(), "Erro: O arquivo j\xe1 \xe9 um pdf.\r\n");
    EXPECT_FALSE(QFile::exists(work_.file(u"X.PDF"_s)));
}

TEST_F(ReportOutputTest, ConversionFailures) {
    // No print copy (nothing was loaded): nobody is at the screen, so no message box; the
    // reason is the status line.
    ViewerState missing{false, &display_, nullptr, nullptr, u"caption"_s, u"ausente.txt"_s};
    ReportOutput(missing, dialogs_).salvarPDFExterno();
    EXPECT_EQ(shown_.messages, QStringList());
    EXPECT_EQ(ret(), "Erro: O arquivo do relat\xf3rio n\xe3o foi carregado.\r\n");

    // A destination that cannot be written: the error box, then the status line.
    shown_.messages.clear();
    QDir().mkpath(work_.file(u"TRAVADO.PDF"_s));
    ReportOutput(textReport(u"travado.txt"_s, "x\r\n"), dialogs_).salvarPDFExterno();
    ASSERT_EQ(shown_.messages.size(), 1);
    EXPECT_TRUE(shown_.messages[0].contains(u"TRAVADO.PDF"_s)) << shown_.messages[0].toStdString();
    EXPECT_EQ(ret(), "Erro: problema ao salvar arquivo.\r\n");
}

TEST_F(ReportOutputTest, SavesThePrintCopyOrACopyOfThePdf) {
    const ViewerState text = textReport(u"vendas.2018.rtf"_s, rtfReport);
    dialogs_.answer = std::nullopt;
    ReportOutput(text, dialogs_).save();
    EXPECT_EQ(dialogs_.asked, QStringList{u"save: "_s + folders::documents() + u"|VENDAS"_s});
    EXPECT_TRUE(shown_.messages.isEmpty()); // cancelled

    dialogs_.answer = work_.file(u"salvo.pdf"_s);
    ReportOutput(text, dialogs_).save();
    EXPECT_EQ(shown_.messages, QStringList{u"Documento salvo com sucesso."_s});
    EXPECT_TRUE(textOf(*dialogs_.answer).contains(u"Marca:α"_s));

    shown_.messages.clear();
    const ViewerState pdf = pdfReport(u"folhas.pdf"_s);
    dialogs_.answer = work_.file(u"copia.pdf"_s);
    ReportOutput(pdf, dialogs_).save();
    dialogs_.answer = work_.file(u"folhas.pdf"_s); // onto itself
    ReportOutput(pdf, dialogs_).save();
    dialogs_.answer = work_.path(); // a folder: the copy fails, with no reason shown
    ReportOutput(pdf, dialogs_).save();
    EXPECT_EQ(shown_.messages,
              (QStringList{u"Documento salvo com sucesso."_s, u"Erro ao salvar documento."_s,
                           u"Erro ao salvar documento."_s}));
    EXPECT_EQ(PdfDocument(work_.file(u"copia.pdf"_s)).pageCount(), 2);
}

TEST_F(ReportOutputTest, SaveFailures) {
    // Without a print copy the dialog is never shown.
    const ViewerState missing{false, &display_, nullptr, nullptr, u"caption"_s, {}};
    ReportOutput(missing, dialogs_).save();
    EXPECT_TRUE(dialogs_.asked.isEmpty());

    // An export that cannot be written: the error box, then the message.
    dialogs_.answer = work_.path(); // a folder
    ReportOutput(textReport(u"r.txt"_s, "x\r\n"), dialogs_).save();
    ASSERT_EQ(shown_.messages.size(), 3) << shown_.messages.join(u'|').toStdString();
    EXPECT_EQ(shown_.messages[0], u"Erro, verifique que existe uma impressora padrão instalada."_s);
    EXPECT_TRUE(shown_.messages[1].contains(work_.path())) << shown_.messages[1].toStdString();
    EXPECT_EQ(shown_.messages[2], u"Erro ao salvar documento."_s);
}

TEST_F(ReportOutputTest, EmailHandsOverTheDisplayCopyOrThePdfItself) {
    const QString sumario = userTemp_.file(u"Sumario.pdf"_s);
    ReportOutput(textReport(u"vendas.rtf"_s, rtfReport), dialogs_).email();
    EXPECT_EQ(dialogs_.asked, QStringList{u"email: "_s});
    const QString text = textOf(sumario);
    EXPECT_TRUE(text.contains(u"Relatório de vendas"_s));
    EXPECT_FALSE(text.contains(u"α"_s)); // the display copy has no substitution

    dialogs_.asked.clear();
    QFile::remove(sumario);
    ReportOutput(pdfReport(u"folhas.pdf"_s), dialogs_).email();
    EXPECT_EQ(dialogs_.asked, QStringList{u"email: "_s + work_.file(u"folhas.pdf"_s)});
    EXPECT_FALSE(QFile::exists(sumario));

    // The report file was missing: the empty display copy goes.
    dialogs_.asked.clear();
    QTextDocument empty;
    ReportOutput({false, &empty, nullptr, nullptr, {}, {}}, dialogs_).email();
    EXPECT_EQ(dialogs_.asked, QStringList{u"email: "_s});
    EXPECT_EQ(PdfDocument(sumario).pageCount(), 1);

    // An export that fails shows the error box only, and no form.
    dialogs_.asked.clear();
    QFile::remove(sumario);
    QDir().mkpath(sumario);
    ReportOutput({false, &empty, nullptr, nullptr, {}, {}}, dialogs_).email();
    EXPECT_TRUE(dialogs_.asked.isEmpty());
    ASSERT_EQ(shown_.messages.size(), 1);
    EXPECT_TRUE(shown_.messages[0].contains(u"Sumario.pdf"_s)) << shown_.messages[0].toStdString();
}

// Long enough for several hundred pages: no line may be lost or moved at a page break,
// however many pages come before it.
TEST_F(ReportOutputTest, ALongRichTextReportKeepsEveryParagraphInOrderInEachOutput) {
    constexpr int paragraphs = 25000;
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 1; i <= paragraphs; ++i) {
        rtf += QByteArray::number(i).rightJustified(6, '0').prepend('P') + " texto\\par\n";
    }
    rtf += "}";
    for (const QString& pdf : allOutputs(u"longo.rtf"_s, rtf)) {
        int next = 1;
        int lastPage = 0;
        for (const PdfTextWord& word : pdfWords(pdf)) {
            if (!word.text.startsWith(u'P')) {
                continue;
            }
            if (word.text.mid(1).toInt() != next || word.box.top() < 0) {
                ADD_FAILURE() << pdf.toStdString() << ": " << word.text.toStdString() << " on page "
                              << word.page + 1 << " where P" << next << " was expected";
                break;
            }
            lastPage = word.page;
            ++next;
        }
        EXPECT_EQ(next - 1, paragraphs) << pdf.toStdString();
        EXPECT_GT(lastPage + 1, 300) << pdf.toStdString();
    }
}

// Each field's words stand at one x (within half a point) on every line and page, and no line
// wraps: the 80-column report at the sizes the copies have, the 132-column one shrunk.
TEST_F(ReportOutputTest, FixedColumnsStandAtOneXInEachOutput) {
    for (const auto& [width, step] : {std::pair{80, 10}, std::pair{132, 12}}) {
        const QString name = u"colunas%1.txt"_s.arg(width);
        for (const QString& pdf : allOutputs(name, columnReport(width, step, 150))) {
            EXPECT_EQ(columnFaults(pdfWords(pdf), width, step, 150), QStringList())
                << pdf.toStdString();
        }
    }
}

// The cash closing written as RTF keeps its table and tab stops in every output: the values
// of the last column stand right-aligned under each other, the leader dots are there.
TEST_F(ReportOutputTest, RtfTablesAndTabStopsReachEachOutput) {
    QFile fixture(QStringLiteral(VUZUVEVA_SOURCE_DIR "/tests/fixtures/rtf/cash_closing.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QStringList values{u"3.415,90"_s, u"8.972,35"_s, u"2.104,10"_s,
                             u"1.230,00"_s, u"189,90"_s,   u"15.912,25"_s};
    for (const QString& pdf : allOutputs(u"fechamento.rtf"_s, fixture.readAll())) {
        SCOPED_TRACE(pdf.toStdString());
        QList<double> rightEdges;
        for (const PdfTextWord& word : pdfWords(pdf)) {
            if (values.contains(word.text)) {
                rightEdges.append(word.box.right());
            }
        }
        ASSERT_EQ(rightEdges.size(), values.size());
        const auto [lowest, highest] = std::minmax_element(rightEdges.begin(), rightEdges.end());
        EXPECT_LE(*highest - *lowest, 0.5);
        const QString text = textOf(pdf);
        EXPECT_TRUE(text.contains(u"Jos\u00e9 Concei\u00e7\u00e3o ....."_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Forma de pagamento"_s));
    }
}
