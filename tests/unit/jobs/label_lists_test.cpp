/*
 * Checks how labelListLines splits a list into lines. Also checks two readers: lerEtiquetas, which
 * cuts each line into fixed columns of cds_cod_barra, and lerEtiquetasPreco, which splits each
 * line at semicolons into cds_cod_red. expectRecords writes all cases as one CR LF list, runs the
 * reader and compares each record's text fields with its line's expected row.
 */
#include "job_fixture.h"

#include "documents/label_lists_job.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString listFile = u"dados/etiqueta.txt"_s;

// The records of a dataset as rows of its text fields, in field order.
QList<QStringList> rows(const Dataset& dataset) {
    QList<QStringList> result;
    for (int record = 0; record < dataset.recordCount(); ++record) {
        QStringList row;
        // Fields are read in dataset order, so expected rows follow field order, not the order of
        // items in the line (preco comes after descricao).
        for (int field = 0; field < static_cast<int>(dataset.fields().size()); ++field) {
            row.append(dataset.text(record, field));
        }
        result.append(row);
    }
    return result;
}

} // namespace

// A line ends at LF, and a CR just before it is dropped. A lone CR elsewhere is removed: "ab\rcd"
// becomes "abcd", and a trailing "ef\r" becomes "ef". Empty text gives no lines, and "\r\n" alone
// gives one empty line.
TEST(LabelListLines, EveryLineEndingInALineFeedAndALastOneWithout) {
    const struct {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"empty file", u""_s, {}},
        {"CR LF", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {"LF alone", u"a\nb\n"_s, {u"a"_s, u"b"_s}},
        {"last line without an end", u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {"blank lines are lines", u"a\r\n\r\n\r\nb\r\n"_s, {u"a"_s, u""_s, u""_s, u"b"_s}},
        {"a lone CR is dropped", u"ab\rcd\r\nef\r"_s, {u"abcd"_s, u"ef"_s}},
        {"CR CR LF", u"a\r\r\nb"_s, {u"a"_s, u"b"_s}},
        {"only a line end", u"\r\n"_s, {u""_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelListLines(c.text), c.lines) << c.name;
    }
}

// One list line and the record it must give.
struct LineCase {
    const char* name;
    QString line;
    QStringList record; // the text fields in field order
};

class LabelListReaders : public JobFixture {
protected:
    // Writes the cases' lines as one list, runs `read` and checks one record per line.
    void expectRecords(const std::vector<LineCase>& cases, void (*read)(), const Dataset& dataset) {
        QString list;
        for (const LineCase& c : cases) {
            // Every case, the blank one included, gets its own CR LF, so each yields exactly one
            // line.
            list += c.line + u"\r\n"_s;
        }
        writeFile(listFile, list);
        read();
        const QList<QStringList> records = rows(dataset);
        // One record per line, blank lines included.
        ASSERT_EQ(records.size(), static_cast<qsizetype>(cases.size()));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(records[static_cast<qsizetype>(i)], cases[i].record) << cases[i].name;
        }
    }
};

// codigo comes from columns 1 to 15, column 16 is skipped and descricao comes from columns 17 to
// 51, both trimmed. "   12345678901234567" gives "   123456789012" (trimmed to "123456789012"),
// drops the '3' in column 16 and keeps "4567".
TEST_F(LabelListReaders, BarCodeLinesAreCutIntoFixedColumns) {
    // codigo, descricao
    const std::vector<LineCase> cases = {
        {"ten characters", u"1234567890"_s, {u"1234567890"_s, u""_s}},
        {"column 16 is read by neither",
         u"123456789012345XDescricao"_s,
         {u"123456789012345"_s, u"Descricao"_s}},
        {"columns past 51 are dropped",
         u"7891234567895   "_s + QString(35, u'D') + u"TAIL_TAIL"_s,
         {u"7891234567895"_s, QString(35, u'D')}},
        {"blanks trimmed; a code running into column 16 loses that character",
         u"   12345678901234567"_s,
         {u"123456789012"_s, u"4567"_s}},
        {"control characters trimmed",
         u"\tABC\x01           \t Café com leite \x02"_s,
         {u"ABC"_s, u"Café com leite"_s}},
        {"a blank line is an empty label", u""_s, {u""_s, u""_s}},
    };
    // This record is gone after the read, so the reader replaces earlier records.
    dm().cds_cod_barra.append(); // an earlier fill does not survive
    dm().cds_cod_barra.post();
    expectRecords(cases, lerEtiquetas, dm().cds_cod_barra);
}

// Items come in the order codigo;preco;descricao. With an empty price, the description moves into
// preco cut to 15 characters: "Sabao em po ultra 1kg" becomes "Sabao em po ult". Only the first
// apostrophe is removed, leading blanks are skipped and trailing ones kept ("  5 " gives "5 "),
// and codigo is cut to 20 characters.
TEST_F(LabelListReaders, PriceLinesAreSplitIntoItemsAtSemicolons) {
    // codigo, descricao, preco
    const std::vector<LineCase> cases = {
        {"three items",
         u"7891234567895;12,90;Arroz 5kg"_s,
         {u"7891234567895"_s, u"Arroz 5kg"_s, u"12,90"_s}},
        {"an empty price moves the description into the price, cut to 15",
         u"123;;Sabao em po ultra 1kg"_s,
         {u"123"_s, u""_s, u"Sabao em po ult"_s}},
        {"only a code", u"77"_s, {u"77"_s, u""_s, u""_s}},
        {"the first apostrophe goes",
         u"9;3,00;Biscoito d'agua e sal"_s,
         {u"9"_s, u"Biscoito dagua e sal"_s, u"3,00"_s}},
        {"a fourth item is ignored", u"9;3,00;Cha;extra"_s, {u"9"_s, u"Cha"_s, u"3,00"_s}},
        {"blanks before an item skipped, after it kept",
         u"  5 ; 1,00 ;x"_s,
         {u"5 "_s, u"x"_s, u"1,00 "_s}},
        {"a code longer than its field",
         u"123456789012345678901234;1;a"_s,
         {u"12345678901234567890"_s, u"a"_s, u"1"_s}},
        {"only separators and blanks", u";; ; "_s, {u""_s, u""_s, u""_s}},
        {"a blank line", u""_s, {u""_s, u""_s, u""_s}},
    };
    expectRecords(cases, lerEtiquetasPreco, dm().cds_cod_red);
}
