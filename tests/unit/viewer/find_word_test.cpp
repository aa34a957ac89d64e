#include "viewer/find_word.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FindWord, SearchesOnFromTheSelectionAndWrapsOnce) {
    QTextDocument document;
    // "Total" at 0, "total" at 18 (the paragraph break counts one) and "TOTAL" at 31.
    document.setPlainText(u"Total de vendas e\ntotal geral; TOTAL"_s);
    ASSERT_EQ(document.toPlainText().indexOf(u"TOTAL"_s), 31);
    const struct {
        int selStart;
        int selLength;
        QString text;
        std::optional<int> hit;
    } cases[] = {
        {0, 0, u"total"_s, 0},      // nothing selected: from the top
        {25, 0, u"total"_s, 0},     // a bare caret does not count
        {0, 5, u"total"_s, 18},     // after the selection, past the paragraph break
        {18, 5, u"total"_s, 31},    // ignoring case
        {31, 5, u"total"_s, 0},     // after the last one: the wrap
        {3, 10, u"tal de"_s, 2},    // the hit inside the selection is passed, then wrapped to
        {0, 0, u"geral; to"_s, 24}, // not limited to whole words
        {10, 2, u"ausente"_s, std::nullopt},
        {0, 0, u""_s, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findInDocument(document, c.selStart, c.selLength, c.text), c.hit)
            << c.selStart << "+" << c.selLength << " " << c.text.toStdString();
    }
}

TEST(FindWord, AHitSelectedAloneIsFoundAgain) {
    QTextDocument document;
    document.setPlainText(u"um unico alvo aqui"_s);
    EXPECT_EQ(findInDocument(document, 9, 4, u"alvo"_s), 9);
}
