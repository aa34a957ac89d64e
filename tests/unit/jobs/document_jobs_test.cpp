#include "job_fixture.h"

#include "documents/document_jobs.h"
#include "platform/system/interaction.h"
#include "routines/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a job showed and handed to the desktop; its status window reports a cancel as soon
// as the first page has been generated.
struct Seen {
    QStringList messages;
    QStringList opened;
    int progressWindows = 0;
};

class CancellingProgress : public ProgressWindow {
public:
    void setText(const QString& /*text*/) override { shown_ = true; }
    bool cancelled() const override { return shown_; }

private:
    bool shown_ = false;
};

class CancellingInteraction : public Interaction {
public:
    explicit CancellingInteraction(Seen& seen) : seen_(seen) {}
    void showMessage(const QString& text) override { seen_.messages.append(text); }
    void showError(const QString& /*title*/, const QString& text) override {
        seen_.messages.append(text);
    }
    void openWithShell(const QString& path) override { seen_.opened.append(path); }
    void showPreview(const QString&, const QString&, int, const PreviewOptions&) override {}
    std::unique_ptr<ProgressWindow> openProgress(const QString& /*title*/) override {
        ++seen_.progressWindows;
        return std::make_unique<CancellingProgress>();
    }

private:
    Seen& seen_;
};

class DocumentJobs : public JobFixture {
protected:
    void SetUp() override {
        JobFixture::SetUp();
        const QDir layouts(QStringLiteral(VUZUVEVA_SOURCE_DIR) + u"/layouts"_s);
        for (const QString& name : layouts.entryList({u"*.rav"_s}, QDir::Files)) {
            QFile source(layouts.filePath(name));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            writeBytes(u"dados/"_s + name, source.readAll());
        }
        ASSERT_TRUE(QDir().mkpath(file(u"nfe/pdf"_s)));
        ASSERT_TRUE(QDir().mkpath(file(u"dav"_s)));
        Interaction::install(std::make_unique<CancellingInteraction>(seen_));
    }
    void TearDown() override {
        Interaction::install(nullptr);
        // The job's queued request to end runs here, with no event loop to stop.
        QCoreApplication::sendPostedEvents();
        JobFixture::TearDown();
    }

    Seen seen_;
};

} // namespace

// A render cancelled in the status window writes nothing and raises nothing: the job goes on
// as after a success, consumes its input and asks the shell to open the missing output.
TEST_F(DocumentJobs, ACancelledRenderGoesOnAsAfterASuccess) {
    const struct {
        const char* name;
        std::function<void()> job;
        QString input;
        QString inputText;
        QString output;
    } cases[] = {
        {"promissory notes", gerarPromissorias, u"dados/promissoria.ini"_s,
         u"[DOC1]\r\nnumero=1\r\n"_s, u"dados/promissoria.pdf"_s},
        {"address labels", gerarEnderecos, u"dados/endereco.ini"_s, u"[DOC1]\r\nnome=Ana\r\n"_s,
         u"dados/endereco.pdf"_s},
        {"correction letter", gerarCartaCorrecao, u"nfe/cce.ini"_s, u"[NFE]\r\nchave_nfe=123\r\n"_s,
         u"nfe/pdf/123-CC-e.pdf"_s},
        {"quotation", gerarOrcamento, u"dados/orcam.ini"_s,
         u"[QUANTIDADE]\r\nitens=1\r\n[PARAMETROS]\r\ntipo_imp=I\r\n"
         u"[NOME_ARQ]\r\nnome_arq=orc1\r\n"_s,
         u"dav/orc1.pdf"_s},
        {"booklet", gerarCarne, u"dados/carne.ini"_s, u"[Carne1]\r\nparcela=1\r\n"_s,
         u"saida.pdf"_s},
        {"promotion labels", gerarPromocao, u"dados/promocao.ini"_s,
         u"[QUANTIDADE]\r\nquantidade=1\r\n[PARAMETROS]\r\ntipo=G\r\n"_s, u"dados/promocao.pdf"_s},
        // A cancelled label preview shows nothing; the list goes as after the preview.
        {"label list", imprimirEtiquetas, u"dados/etiqueta.txt"_s, u"123\r\n"_s, QString()},
    };
    commandArguments = {u"CARNE"_s, u"saida.pdf"_s};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen_ = {};
        writeFile(c.input, c.inputText);

        c.job();

        EXPECT_EQ(seen_.progressWindows, 1);
        EXPECT_EQ(seen_.messages, QStringList());
        EXPECT_EQ(seen_.opened, c.output.isEmpty() ? QStringList() : QStringList{c.output});
        EXPECT_FALSE(QFile::exists(c.output));
        EXPECT_FALSE(QFile::exists(file(c.input)));
    }
    // The letter's input was still copied to its backup before it was deleted.
    QFile backup(file(u"nfe/cce.bak"_s));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("[NFE]\r\nchave_nfe=123\r\n"));
}
