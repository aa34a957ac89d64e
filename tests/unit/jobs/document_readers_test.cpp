/*
 * Checks three readers. lerPromissorias fills cds_promiss and lerEnderecos fills cds_endereco,
 * both from numbered DOC sections read until the first missing number. lerCartaCorrecao fills
 * parametrosDocumento and logoEmpresa from named sections. Each input is written in Windows-1252
 * through the fixture.
 */
#include "job_fixture.h"

#include "documents/address_labels_job.h"
#include "documents/correction_letter_job.h"
#include "documents/document_parameters.h"
#include "documents/promissory_notes_job.h"

using namespace Qt::StringLiterals;

using PromissoryReader = JobFixture;

TEST_F(PromissoryReader, ReadsNumberedSectionsUpToTheFirstGapIntoTheirFields) {
    // "[doc1]" and "NUMERO" are still read, so section and key names match in any letter case.
    // DOC3 is missing, so DOC4 is never reached.
    writeFile(u"dados/promissoria.ini"_s,
              u"[doc1]\r\nNUMERO=1/3\r\nvencimento=10/04/2025\r\nemissao=10/03/2025\r\n"
              u"valor=100,00\r\ndia=dez\r\nmes=abril\r\nano=dois mil e vinte e cinco\r\n"
              u"recebedor=Loja\r\ndoc_recebedor=1\r\nvalor_extenso=cem reais\r\n"
              u"emitente=João\r\ndoc_emitente=2\r\nendereco_emitente=Rua A, 1\r\n"
              u"[DOC2]\r\nnumero=2/3\r\n"
              u"[DOC4]\r\nnumero=4/3\r\n"_s);
    // Records of an earlier fill do not survive.
    dm().cds_promiss.append();
    // This record is gone after the read, so the reader starts the dataset afresh.
    dm().cds_promiss.post();

    lerPromissorias();

    const Dataset& notes = dm().cds_promiss;
    ASSERT_EQ(notes.recordCount(), 2);
    // The key endereco_emitente lands in the field end_emitente; the other keys keep their names.
    const std::pair<const char16_t*, const char16_t*> first[] = {
        {u"numero", u"1/3"},
        {u"vencimento", u"10/04/2025"},
        {u"emissao", u"10/03/2025"},
        {u"valor", u"100,00"},
        {u"dia", u"dez"},
        {u"mes", u"abril"},
        {u"ano", u"dois mil e vinte e cinco"},
        {u"recebedor", u"Loja"},
        {u"doc_recebedor", u"1"},
        {u"valor_extenso", u"cem reais"},
        {u"emitente", u"João"},
        {u"doc_emitente", u"2"},
        {u"end_emitente", u"Rua A, 1"},
    };
    for (const auto& [field, value] : first) {
        EXPECT_EQ(notes.text(0, QString::fromUtf16(field)), QString::fromUtf16(value));
    }
    EXPECT_EQ(notes.text(1, u"numero"_s), u"2/3"_s);
    // DOC2 has no valor key, so that field stays empty.
    EXPECT_EQ(notes.text(1, u"valor"_s), QString());
    // Without a LOGO section no logo record is added, and logoEmpresa stays as SetUp cleared it.
    EXPECT_EQ(dm().cds_logo.recordCount(), 0);
    EXPECT_EQ(logoEmpresa, QString());
}

// numero is cut to 20 characters and end_emitente to 200: the 25-character number keeps its first
// 20, and the 250 'é' keep 200.
TEST_F(PromissoryReader, CutsValuesToTheirFieldWidths) {
    const QString number = u"1234567890123456789012345"_s; // 25
    const QString address = QString(250, u'é');
    writeFile(u"dados/promissoria.ini"_s,
              u"[DOC1]\r\nnumero=%1\r\nendereco_emitente=%2\r\n"_s.arg(number, address));
    lerPromissorias();
    ASSERT_EQ(dm().cds_promiss.recordCount(), 1);
    EXPECT_EQ(dm().cds_promiss.text(0, u"numero"_s), number.left(20));
    EXPECT_EQ(dm().cds_promiss.text(0, u"end_emitente"_s), address.left(200));
}

// DOC1 has no keys, so it already counts as the gap and DOC2 is not read.
TEST_F(PromissoryReader, AFirstSectionWithoutKeysEndsTheListAtOnce) {
    writeFile(u"dados/promissoria.ini"_s, u"[DOC1]\r\n[DOC2]\r\nnumero=2\r\n"_s);
    lerPromissorias();
    EXPECT_EQ(dm().cds_promiss.recordCount(), 0);
}

// A logo_empresa key inside a DOC section is ignored. The second input shows that only the LOGO
// section's key counts.
TEST_F(PromissoryReader, ReadsTheLogoOnlyFromALogoSection) {
    writePicture(u"logo.jpg"_s, "JPEG");
    writeFile(u"dados/promissoria.ini"_s, u"[DOC1]\r\nnumero=1\r\nlogo_empresa=logo.jpg\r\n"_s);
    lerPromissorias();
    EXPECT_EQ(logoEmpresa, QString());
    EXPECT_EQ(dm().cds_logo.recordCount(), 0);

    writeFile(u"dados/promissoria.ini"_s,
              u"[DOC1]\r\nnumero=1\r\n[LOGO]\r\nlogo_empresa=.\\logo.jpg\r\n"_s);
    lerPromissorias();
    // The path is kept as written, with its backslash.
    EXPECT_EQ(logoEmpresa, u".\\logo.jpg"_s);
    ASSERT_EQ(dm().cds_logo.recordCount(), 1);
    // The file is a JPEG, yet the blob starts with "BM": the reader stores it converted to a
    // bitmap.
    EXPECT_TRUE(dm().cds_logo.bytes(0, u"logo_empresa"_s).startsWith("BM"));
}

using AddressReader = JobFixture;

// cidade is appended to endereco after a lone "\r", and the cidade and cep fields stay empty. A
// missing street gives "\rRecife", and a missing street and city give "\r". DOC4 is missing, so
// DOC5 is dropped and three records remain.
TEST_F(AddressReader, JoinsStreetAndCityWithACarriageReturnAlone) {
    writeFile(
        u"dados/endereco.ini"_s,
        u"[DOC1]\r\nnome=Ana\r\nendereco=Rua B, 2\r\ncidade=Campinas - SP\r\ncep=13000-000\r\n"
        u"[DOC2]\r\nnome=Rui\r\ncidade=Recife\r\n"
        u"[DOC3]\r\nnome=Eva\r\n"
        u"[DOC5]\r\nnome=Nunca\r\n"_s);
    lerEnderecos();
    const Dataset& labels = dm().cds_endereco;
    ASSERT_EQ(labels.recordCount(), 3);
    EXPECT_EQ(labels.text(0, u"nome"_s), u"Ana"_s);
    EXPECT_EQ(labels.text(0, u"endereco"_s), u"Rua B, 2\rCampinas - SP"_s);
    EXPECT_EQ(labels.text(0, u"cidade"_s), QString());
    EXPECT_EQ(labels.text(0, u"cep"_s), QString());
    EXPECT_EQ(labels.text(1, u"endereco"_s), u"\rRecife"_s);
    EXPECT_EQ(labels.text(2, u"endereco"_s), u"\r"_s);
}

using CorrectionLetterReader = JobFixture;

TEST_F(CorrectionLetterReader, HoldsEveryValueAsReadAndTheLogoPath) {
    writeFile(u"nfe/cce.ini"_s,
              u"[emitente]\r\nNOME_EMITENTE=ação ltda\r\nuf_emitente=SP\r\n"
              u"[DESTINATARIO]\r\nnome_destinatario=josé\r\ncep_destinatario=01000-000\r\n"
              u"[NFE]\r\nchave_nfe= 3525 \r\nvalor_nfe=10,00\r\n"
              u"[CCE]\r\ndesc_correcao=a|b\r\nseq_correcao=2\r\n"
              u"[LOGO]\r\nlogo_empresa=c:\\logo.BMP\r\n"_s);
    // Section names match in any case here too ("[emitente]").
    lerCartaCorrecao();
    // Upper case and line breaks are applied when the values become report parameters.
    EXPECT_EQ(parametrosDocumento.nome_emitente, u"ação ltda"_s);
    EXPECT_EQ(parametrosDocumento.uf_emitente, u"SP"_s);
    EXPECT_EQ(parametrosDocumento.nome_destinatario, u"josé"_s);
    EXPECT_EQ(parametrosDocumento.cep_destinatario, u"01000-000"_s);
    // The blanks around " 3525 " are trimmed, while the letter case and the '|' in other values
    // are kept as read.
    EXPECT_EQ(parametrosDocumento.chave_nfe, u"3525"_s);
    EXPECT_EQ(parametrosDocumento.valor_nfe, u"10,00"_s);
    EXPECT_EQ(parametrosDocumento.desc_correcao, u"a|b"_s);
    EXPECT_EQ(parametrosDocumento.seq_correcao, u"2"_s);
    // Keys absent from the file leave their members empty.
    EXPECT_EQ(parametrosDocumento.ie_emitente, QString());
    EXPECT_EQ(parametrosDocumento.protocolo_cce, QString());
    EXPECT_EQ(logoEmpresa, u"c:\\logo.BMP"_s);
}
