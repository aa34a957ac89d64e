/*
 * Tests turning report layout XML into a Layout, covering page size and margins, the bands, each
 * kind of element with its attributes, text templates split into parts, and conditions with the
 * elements that take over their space. Every test calls LayoutReader::read or readFile directly,
 * and no state is shared between tests. Faults must arrive as an Error whose text starts with a
 * fixed header naming the file and the line, and contains a reason. One test also reads the XML
 * example out of the format document in the source tree, so a change to the reader that breaks the
 * documented format fails here.
 */
#include "platform/system/error.h"
#include "report/layout_reader.h"
#include "support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

// The bands are written out of their usual order here: footer first, detail before detail-header,
// and page last. The reads below therefore also show that each band lands in its own slot by tag
// name, not by position.
TEST(LayoutReader, ReadsPageBandsAndElements) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page-footer height="6">
    <text x="0" y="0" width="100" height="5" align="right">Página ${page} de ${pages}</text>
  </page-footer>
  <detail link="rds_endereco" height="30" columns="3" column-gap="2.5" row-gap="1">
    <text x="1" y="2" width="60" height="20" font="Times" size="9" bold="true" italic="true"
          wrap="false" color="#ff0000">
      ${rds_endereco.nome}
      mora em   <br/>  ${rds_endereco.endereco}
    </text>
    <image x="0" y="0" width="30" height="10" source="${rds_logo.logo_empresa}"/>
    <barcode x="0" y="12" width="50" height="12" type="ean13" text="false">789123456789</barcode>
    <line x1="0" y1="29" x2="60" y2="29" width="0.2"/>
    <rect x="0" y="0" width="61" height="30" stroke-width="0" fill="lightgray"/>
    <text x="1" y="22" width="60" height="5" size="9" min-size="6.5" grow="true">x</text>
  </detail>
  <detail-header height="7"><text x="0" y="0" width="60" height="5">Nome</text></detail-header>
  <page size="A4" orientation="landscape" margin-left="5" margin-top="6" margin-right="7"
        margin-bottom="8"/>
</report>)";
    const Layout layout = LayoutReader::read(xml, u"endereco.rav"_s);
    // An A4 page in landscape swaps the portrait 210 x 297 mm, so the width becomes 297 and the
    // height 210.
    EXPECT_DOUBLE_EQ(layout.pageWidth, 297);
    EXPECT_DOUBLE_EQ(layout.pageHeight, 210);
    EXPECT_DOUBLE_EQ(layout.margins.bottom, 8);
    // There is no <title> tag, so that optional band stays empty.
    EXPECT_FALSE(layout.title.has_value());
    ASSERT_TRUE(layout.pageFooter.has_value());
    // The footer text holds ${pages}, so usesPageCount reports true for it.
    EXPECT_TRUE(std::get<TextElement>(layout.pageFooter->elements[0]).text.usesPageCount());

    ASSERT_TRUE(layout.detail.has_value());
    const DetailBand& detail = *layout.detail;
    EXPECT_EQ(detail.link, u"rds_endereco"_s);
    EXPECT_EQ(detail.columns, 3);
    EXPECT_DOUBLE_EQ(detail.columnGap, 2.5);
    EXPECT_DOUBLE_EQ(detail.rowGap, 1);
    // The detail band's six children keep their source order, so indexes 0 to 5 below follow the
    // XML from top to bottom.
    ASSERT_EQ(detail.elements.size(), 6u);
    ASSERT_TRUE(layout.detailHeader.has_value());
    EXPECT_DOUBLE_EQ(layout.detailHeader->height, 7);

    const auto& text = std::get<TextElement>(detail.elements[0]);
    // Whitespace in the element body is collapsed. The newline and indentation after the first
    // field become one blank, the blanks around <br/> are dropped, <br/> becomes "\n", and the
    // leading and trailing runs are trimmed.
    EXPECT_EQ(text.text.source(), u"${rds_endereco.nome} mora em\n${rds_endereco.endereco}"_s);
    // Both bold and italic are true and the size is 9 pt, so the comparison does not depend on
    // which flag comes first in Font.
    EXPECT_EQ(text.font, (Font{FontFamily::Times, true, true, 9}));
    EXPECT_FALSE(text.wrap);
    // When min-size and grow are absent, they read as 0 and false.
    EXPECT_DOUBLE_EQ(text.minSizePt, 0);
    EXPECT_FALSE(text.grow);
    // Element 5 is the last <text>, the only one with min-size and grow set.
    const auto& fitting = std::get<TextElement>(detail.elements[5]);
    EXPECT_DOUBLE_EQ(fitting.minSizePt, 6.5);
    EXPECT_TRUE(fitting.grow);
    EXPECT_EQ(text.color, QColor(255, 0, 0));
    // Three parts: a field, the literal between the fields, and a field. For a field, text holds
    // the link name before the dot and field holds the name after it.
    const auto& parts = text.text.parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].kind, TextTemplate::Part::Kind::Field);
    EXPECT_EQ(parts[0].text, u"rds_endereco"_s);
    EXPECT_EQ(parts[0].field, u"nome"_s);
    // The literal keeps its leading blank and the newline that came from <br/>.
    EXPECT_EQ(parts[1].text, u" mora em\n"_s);
    EXPECT_EQ(parts[2].field, u"endereco"_s);

    // The image's source attribute is parsed as a template too, so its first part is the field.
    EXPECT_EQ(std::get<ImageElement>(detail.elements[1]).source.parts()[0].field,
              u"logo_empresa"_s);
    const auto& barcode = std::get<BarcodeElement>(detail.elements[2]);
    // text="false" sets showText to false, and the element body becomes the data template.
    EXPECT_EQ(barcode.type, BarcodeType::Ean13);
    EXPECT_FALSE(barcode.showText);
    EXPECT_EQ(barcode.data.source(), u"789123456789"_s);
    // On <line>, width is the stroke width in points, not a box size.
    EXPECT_DOUBLE_EQ(std::get<LineElement>(detail.elements[3]).widthPt, 0.2);
    const auto& rect = std::get<RectElement>(detail.elements[4]);
    // A stroke width of 0 is kept as given, and a named colour such as lightgray is accepted for
    // fill.
    EXPECT_DOUBLE_EQ(rect.strokeWidthPt, 0);
    EXPECT_EQ(rect.fill, QColor(u"lightgray"_s));
}

// "$$" is an escaped "$", and "$x" without a brace stays literal. ${valor} has no dot, so it
// becomes a Parameter part, and ${PAGE} in upper case still makes a Page part. The six parts are
// "R$ ", valor, " $x ", PAGE, "/" and pages.
TEST(LayoutReader, TemplatesSplitIntoParts) {
    const TextTemplate t = TextTemplate::parse(u"R$$ ${valor} $x ${PAGE}/${pages}"_s);
    ASSERT_EQ(t.parts().size(), 6u);
    EXPECT_EQ(t.parts()[0].text, u"R$ "_s);
    EXPECT_EQ(t.parts()[1].kind, TextTemplate::Part::Kind::Parameter);
    EXPECT_EQ(t.parts()[2].text, u" $x "_s);
    EXPECT_EQ(t.parts()[3].kind, TextTemplate::Part::Kind::Page);
    EXPECT_EQ(t.parts()[5].kind, TextTemplate::Part::Kind::Pages);
    EXPECT_TRUE(t.usesPageCount());
}

// Each case gives the XML, the line the fault must be reported on, and a fragment the message must
// contain. The column is not checked.
TEST(LayoutReader, FaultsNameFileLineAndColumn) {
    struct Case {
        const char* xml;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"<report>\n<title height=\"5\">\n</report>", 3, "Opening and ending tag mismatch"},
        {"<report>\n<title height=\"5\"/>\n<bogus/>\n</report>", 3,
         "elemento <bogus> desconhecido"},
        {"<report>\n<title height=\"5\">\n<circle/></title></report>", 3,
         "elemento <circle> desconhecido"},
        {"<report>\n<detail link=\"a\" height=\"5\" colums=\"2\"/></report>", 2,
         "atributo \"colums\" desconhecido"},
        {"<report><title height=\"5\">\n<text x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "align=\"middle\"/></title></report>",
         2, "valor inválido \"middle\" do atributo \"align\""},
        {"<report><title height=\"5\">\n\n<rect y=\"0\" width=\"9\" height=\"9\"/>"
         "</title></report>",
         3, "precisa do atributo \"x\""},
        {"<report>\n<title height=\"abc\"/></report>", 2, "número inválido \"abc\""},
        {"<report><title height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"9\">\n"
         "${unclosed</text></title></report>",
         2, "sem fechamento"},
        {"<report>\n<detail height=\"5\"/></report>", 2, "precisa do atributo \"link\""},
        // Sizes a PDF page or font cannot take fail here, not later in the PDF writer.
        {"<report>\n<page size=\"custom\" width=\"6000\" height=\"100\"/></report>", 2,
         "devem ficar entre"},
        {"<report>\n<page size=\"custom\" width=\"0.5\" height=\"100\"/></report>", 2,
         "devem ficar entre"},
        {"<report><title height=\"5\">\n<text x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "size=\"1000\"/></title></report>",
         2, "o tamanho de fonte \"1000\""},
        {"<report><title height=\"5\">\n<barcode x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "text-size=\"0\">1</barcode></title></report>",
         2, "o tamanho de fonte \"0\""},
        {"<report><title height=\"5\">\n<text x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "size=\"8\" min-size=\"9\"/></title></report>",
         2, "o tamanho mínimo \"9\" é maior que o tamanho"},
        {"<report><title height=\"5\">\n<text x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "grow=\"yes\"/></title></report>",
         2, "valor inválido \"yes\" do atributo \"grow\""},
        {"<report>\n<detail-header height=\"5\"/>\n</report>", 3,
         "<detail-header> precisa de uma faixa <detail>"},
        {"<report>\n<page-footer height=\"5\" link=\"x\"/></report>", 2,
         "atributo \"link\" desconhecido em <page-footer>"},
        // Conditions: the fault is placed at the element that holds it, also when the band
        // names its receivers further down.
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "collapse-into=\"a\"/></title></report>",
         2, "\"collapse-into\" precisa de \"visible-if\""},
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "visible-if=\"${a\"/></title></report>",
         2, "sem fechamento"},
        {"<report><page-footer height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "visible-if=\"${pages}\"/></page-footer></report>",
         2, "\"visible-if\" não pode ler ${page} nem ${pages}"},
        {"<report><title height=\"5\"><rect id=\"a\" x=\"0\" y=\"0\" width=\"9\" "
         "height=\"9\"/>\n<rect id=\"a\" x=\"10\" y=\"0\" width=\"9\" height=\"9\"/>"
         "</title></report>",
         2, "o id \"a\" foi dado a dois elementos da faixa"},
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" "
         "visible-if=\"${a}\" collapse-into=\"b\"/>\n<rect id=\"c\" x=\"10\" y=\"0\" "
         "width=\"9\" height=\"9\"/></title></report>",
         2, "\"collapse-into\" nomeia \"b\", que não é id desta faixa"},
        {"<report><title height=\"5\">\n<rect id=\"a\" x=\"0\" y=\"0\" width=\"9\" "
         "height=\"9\" visible-if=\"${a}\" collapse-into=\"a\"/></title></report>",
         2, "um elemento não pode ceder espaço a si mesmo"},
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"4\" "
         "visible-if=\"${a}\" collapse-into=\"b\"/><text id=\"b\" x=\"10\" y=\"4\" "
         "width=\"9\" height=\"4\"/></title></report>",
         2, "\"b\" não está na linha do elemento cujo espaço ocuparia"},
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"4\" "
         "visible-if=\"${a}\" collapse-into=\"b\"/><text id=\"b\" x=\"8\" y=\"0\" "
         "width=\"9\" height=\"4\"/></title></report>",
         2, "\"b\" sobrepõe o elemento cujo espaço ocuparia"},
        {"<report><title height=\"5\">\n<rect x=\"0\" y=\"0\" width=\"9\" height=\"4\" "
         "visible-if=\"${a}\" collapse-into=\"b\"/><line id=\"b\" x1=\"10\" y1=\"0\" "
         "x2=\"10\" y2=\"4\"/></title></report>",
         2, "\"b\" não tem largura para ocupar o espaço de outro elemento"},
        {"<layout/>", 1, "deve ser um <report>"},
        {"", 1, ""},
    };
    // ADD_FAILURE rather than FAIL, so a case that does not throw is reported and the loop still
    // runs the remaining cases.
    for (const Case& c : cases) {
        try {
            LayoutReader::read(c.xml, u"/x/dados/cce.rav"_s);
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const Error& error) {
            // Only the part up to "coluna " is compared, so the column value may be anything.
            const QString expected =
                u"Erro no layout de relatório \"/x/dados/cce.rav\" na linha %1, coluna "_s.arg(
                    c.line);
            EXPECT_TRUE(error.text().startsWith(expected)) << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(QString::fromUtf8(c.reason)))
                << error.text().toStdString();
        }
    }
}

// A file that does not exist raises Error. A Letter page is 215.9 mm wide.
TEST(LayoutReader, UnreadableFileIsAnError) {
    const TempFolder folder;
    EXPECT_THROW(LayoutReader::readFile(folder.file(u"none.rav"_s)), Error);
    const QString path = folder.write(u"ok.rav"_s, "<report><page size=\"Letter\"/></report>");
    EXPECT_DOUBLE_EQ(LayoutReader::readFile(path).pageWidth, 215.9);
}

// The first fenced block that starts with an XML declaration is parsed. start + 7 skips the seven
// characters of the opening fence and its newline. The search for the closing fence starts at
// start + 6, past the opening backticks, so the opening fence is not found again.
TEST(LayoutReader, TheDocumentedExampleIsAValidLayout) {
    QFile doc(QStringLiteral(VUZUVEVA_SOURCE_DIR) + u"/docs/layout-format.md"_s);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    const qsizetype start = text.indexOf("```xml\n<?xml");
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf("```", start + 6);
    const Layout layout =
        LayoutReader::read(text.mid(start + 7, end - start - 7), u"layout-format.md"_s);
    ASSERT_TRUE(layout.detail.has_value());
    EXPECT_EQ(layout.detail->columns, 3);
}

// Only elements with visible-if produce a Condition, and they are listed in element order. The
// collapse-into value has extra blanks and is split on whitespace.
TEST(LayoutReader, ConditionsKeepTheirElementAndReceiversInOrder) {
    const Layout layout = LayoutReader::read(R"(<report><detail link="ds" height="5">
      <text x="0" y="0" width="9" height="3">always</text>
      <text id="brand" x="20" y="0" width="9" height="3" visible-if="${tmarca}"
            collapse-into="  ref   description ">${tmarca}</text>
      <line x1="0" y1="4" x2="50" y2="4" visible-if="${tmarca}${treferencia}"/>
      <text id="description" x="10" y="0" width="9" height="3">Descrição</text>
      <text id="ref" x="30" y="0" width="9" height="3">Ref</text>
    </detail></report>)",
                                             u"orcamento.rav"_s);
    const std::vector<Condition>& conditions = layout.detail->conditions;
    ASSERT_EQ(conditions.size(), 2u);
    // Element 1 is the "brand" text. The first condition's template part holds the parameter name
    // "tmarca".
    EXPECT_EQ(conditions[0].element, 1u);
    EXPECT_EQ(conditions[0].visibleIf.parts()[0].text, u"tmarca"_s);
    // Receivers are resolved to element indexes in the order written, so "ref" (index 4) comes
    // before "description" (index 3). Both appear further down the band and are still found.
    EXPECT_EQ(conditions[0].collapseInto, (std::vector<std::size_t>{4, 3}));
    EXPECT_EQ(conditions[1].element, 2u);
    // The line's visible-if joins two parameters, giving two parts. With no collapse-into, its
    // receiver list is empty.
    EXPECT_EQ(conditions[1].visibleIf.parts().size(), 2u);
    EXPECT_TRUE(conditions[1].collapseInto.empty());
}
