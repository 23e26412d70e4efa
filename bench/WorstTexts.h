#pragma once

// The costliest texts of a kind that the benchmarks share, each as long as the text box holds.

#include "LongTexts.h"

#include <QChar>
#include <QString>

#include <random>
#include <vector>

inline QString codePoints(const std::vector<char32_t> &points)
{
    QString text;
    for (const char32_t c : points)
        text += QString::fromUcs4(&c, 1);
    return text;
}

inline bool assigned(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_NotAssigned && category != QChar::Other_Surrogate &&
           category != QChar::Other_PrivateUse && category != QChar::Other_Control;
}

/* Each character from another of 70 blocks, over and over: dozens of fallback fonts. */
inline QString seventyBlocksInTurn()
{
    constexpr size_t Blocks = 70;
    constexpr char32_t BlockStep = 0x80;
    constexpr char32_t InBlock = 16;
    std::vector<char32_t> firsts;
    for (char32_t c = 0x0370; c < 0x30000 && firsts.size() < Blocks; c += BlockStep)
        if (assigned(c) && QChar::script(c) > QChar::Script_Common)
            firsts.push_back(c);
    std::vector<char32_t> points;
    for (size_t i = 0; points.size() < size_t(LongestText) / 2; ++i)
        points.push_back(firsts[i % firsts.size()] + char32_t(i / firsts.size() % InBlock));
    return repeated(codePoints(points), LongestText);
}

/* Assigned code points drawn at random from planes 0-3. */
inline QString randomPlanes()
{
    constexpr char32_t PlanesEnd = 0x40000;
    std::mt19937 random(7);
    QString text;
    while (text.size() < LongestText) {
        const char32_t c = random() % PlanesEnd;
        if (assigned(c) && text.size() + QChar::requiresSurrogates(c) < LongestText)
            text += QString::fromUcs4(&c, 1);
    }
    return text;
}

inline QString arabicText()
{
    return repeated(QStringLiteral("نص يدور حول نقطة "), LongestText);
}

/* Lines of three letters drawn at random from a dozen scripts, each line ended by one of
   `separators`, drawn at random too. */
inline QString shortMixedLines(const std::vector<QChar> &separators)
{
    constexpr int LettersPerLine = 3;
    constexpr int LongestLine = 8; // three letters outside the BMP and a separator, and spare
    std::mt19937 random(11);
    const std::vector<char32_t> letters = {u'a',   0x05D0, 0x0627, 0x0E01, 0x0915, 0x10D0,
                                           0x1200, 0x13A0, 0xAC00, 0x4E00, 0x0F40, 0x1E900};
    QString text;
    while (text.size() < LongestText - LongestLine) {
        for (int k = 0; k < LettersPerLine; ++k)
            text += QString::fromUcs4(&letters[random() % letters.size()], 1);
        text += separators[random() % separators.size()];
    }
    return text;
}
