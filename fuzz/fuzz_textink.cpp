// The program's frames against Qt's own painter: whatever text the box holds, drawn from any
// pivot at any angle and scale factor, the frame has the shape of the one Qt's painter draws
// from the whole text laid out at once, and is the same pixel for pixel as a fresh picture's,
// whatever the program drew before. The input is read as a text made of the kinds of
// characters that layout gets wrong most easily (bidi controls, numbers, brackets, separators,
// stacked marks, surrogates, scripts with no font, many fallback fonts), stretches of it
// repeated to the box's length, and a pivot.
#include "Canvas.h"
#include "FrameComparison.h"
#include "ProgramFrames.h"
#include "QtPainterFrames.h"
#include "TextEntry.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int AreaWidth = 688;
constexpr int AreaHeight = 407;
constexpr int LongestText = 32767;
constexpr qreal Scales[] = {1.0, 1.25, 1.5, 2.0};

void appendRange(std::vector<char32_t> &to, char32_t first, char32_t last)
{
    for (char32_t c = first; c <= last; ++c)
        to.push_back(c);
}

const std::vector<char32_t> &alphabet()
{
    static const std::vector<char32_t> letters = [] {
        std::vector<char32_t> a;
        appendRange(a, u'a', u'e');
        appendRange(a, u'0', u'9');
        appendRange(a, 0x0660, 0x0663); // Arabic-Indic digits
        appendRange(a, 0x06F0, 0x06F2); // extended Arabic-Indic digits
        for (char32_t c : {u' ', u'.', u',', u'-', u'+', u'/', u':', u'%', u'#', u'$', u'!'})
            a.push_back(c);
        for (char32_t c : {u'(', u')', u'[', u']', u'{', u'}', u'«', u'»', u'<', u'>'})
            a.push_back(c);
        appendRange(a, 0x05D0, 0x05D4); // Hebrew
        appendRange(a, 0x0627, 0x062C); // Arabic
        appendRange(a, 0x202A, 0x202E); // embeddings, overrides, their end
        appendRange(a, 0x2066, 0x2069); // isolates
        for (char32_t c : {0x200E, 0x200F, 0x061C, 0x200C, 0x200D, 0x034F, 0xFE0F, 0x00AD})
            a.push_back(c);
        for (char32_t c : {0x2028, 0x2029, 0x2028, 0x2029})
            a.push_back(c);
        appendRange(a, 0x0300, 0x0308); // marks
        for (char32_t c : {0x0323, 0x0338, 0x20DD, 0x064E, 0x0650, 0x0651, 0x0E31, 0x0E48})
            a.push_back(c);
        appendRange(a, 0x0E01, 0x0E03); // Thai
        appendRange(a, 0x0915, 0x0917); // Devanagari
        a.push_back(0x094D);            // virama
        appendRange(a, 0x0F40, 0x0F42); // Tibetan
        appendRange(a, 0x0F90, 0x0F92); // its subjoined letters
        for (char32_t c : {0x0F71, 0x0F72, 0x0F7C})
            a.push_back(c);
        for (char32_t c : {0x4E00, 0x6587, 0x3042, 0xAC00, 0x10D0, 0x1200, 0x13A0, 0x0531, 0x0780})
            a.push_back(c);
        appendRange(a, 0x1E900, 0x1E903); // Adlam
        a.push_back(0x1E944);             // an Adlam mark
        appendRange(a, 0x1E290, 0x1E292); // Toto: no font has it
        for (char32_t c : {0x1F600, 0x1F469, 0x1F3FD, 0x1F3F3, 0x10330, 0x20000, 0x1D11E})
            a.push_back(c);
        a.push_back(0xD800); // surrogates on their own
        a.push_back(0xDC00);
        return a;
    }();
    return letters;
}

// Reads the input as the text and the pivot, angle and scale of one frame.
struct Case {
    int x = 0;
    int y = 0;
    int escapement = 0;
    qreal scale = 1;
    QString text;
};

Case caseFrom(const std::uint8_t *data, std::size_t size)
{
    Case c;
    if (size < 6)
        return c;
    c.x = int((data[0] | data[1] << 8) % 800) - 56;
    c.y = int((data[2] | data[3] << 8) % 520) - 56;
    c.escapement = data[4] % 36 * 100;
    c.scale = Scales[data[5] % 4];
    const std::vector<char32_t> &letters = alphabet();
    for (std::size_t i = 6; i < size && c.text.size() < LongestText; ++i) {
        const std::uint8_t op = data[i];
        if (op < 0xC0) {
            const char32_t letter = letters[op % letters.size()];
            if (letter < 0x10000)
                c.text += QChar(char16_t(letter));
            else
                c.text += QString::fromUcs4(&letter, 1);
        } else if (op < 0xF0 && i + 1 < size) {
            // The last few units over and over: long texts from short inputs.
            const qsizetype unit = std::min<qsizetype>((op & 0x0F) + 1, c.text.size());
            const int times = (data[++i] + 1) * 16;
            const QString copy = c.text.right(unit);
            for (int k = 0; k < times && c.text.size() < LongestText && unit > 0; ++k)
                c.text += copy;
        } else if (i + 2 < size) {
            c.text += QChar(char16_t(data[i + 1] | data[i + 2] << 8));
            i += 2;
        }
    }
    c.text.truncate(LongestText);
    // What the box holds once a press has checked it.
    c.text = QString::fromStdU16String(CheckEntry(c.text.toStdU16String()).boxText);
    return c;
}

// One picture per scale factor for the whole campaign, as the program keeps one, with its
// layout worker: its layout threads, the layouts they keep and the fonts they have met carry
// over from input to input.
WindowPicture &pictureAt(qreal scale)
{
    static std::unique_ptr<WindowPicture> pictures[std::size(Scales)];
    for (std::size_t i = 0; i < std::size(Scales); ++i)
        if (Scales[i] == scale) {
            if (!pictures[i])
                pictures[i] = std::make_unique<WindowPicture>(AreaWidth, AreaHeight, scale);
            return *pictures[i];
        }
    std::abort();
}

QString g_previousText;

// Where the program's frame and the expected one differ, and the input, on the standard error;
// both pictures and the text (UTF-16, the machine's byte order) too if FUZZ_TEXTINK_PICTURES
// names a folder.
[[noreturn]] void reportDifference(const Case &c, const char *expected,
                                   const FrameDifference &difference, const QImage &drawn,
                                   const QImage &expectedPicture)
{
    std::fprintf(stderr,
                 "the frame differs from %s: %s; %lld units, pivot (%d, %d), %d tenths of a "
                 "degree, scale %.2f\n",
                 expected, qPrintable(difference.description()),
                 static_cast<long long>(c.text.size()), c.x, c.y, c.escapement, c.scale);
    for (qsizetype i = 0; i < std::min<qsizetype>(c.text.size(), 400); ++i)
        std::fprintf(stderr, "%04x%c", c.text[i].unicode(), i % 16 == 15 ? '\n' : ' ');
    std::fprintf(stderr, "\n");
    if (const QByteArray to = qgetenv("FUZZ_TEXTINK_PICTURES"); !to.isEmpty()) {
        drawn.save(QString::fromLocal8Bit(to + "/drawn.png"));
        expectedPicture.save(QString::fromLocal8Bit(to + "/expected.png"));
        QFile text(QString::fromLocal8Bit(to + "/text.utf16"));
        if (text.open(QIODevice::WriteOnly))
            text.write(reinterpret_cast<const char *>(c.text.utf16()),
                       c.text.size() * qsizetype(sizeof(char16_t)));
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes on fonts without OpenType tables for a script say nothing about the picture.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static QGuiApplication application(argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Case c = caseFrom(data, size);
    // As the window does: the box's text laid out as it changes (the last input's text first,
    // still in the making when this one replaces it), then what reaches from the pivot.
    const QImage drawn = PaintFrameAsTheWindowDoes(pictureAt(c.scale), {g_previousText, c.text},
                                                   QPoint(c.x, c.y), c.escapement);
    g_previousText = c.text;

    const FrameScene scene{
        c.text, RotatedFontRecord(), QPoint(c.x, c.y), {AreaWidth, AreaHeight}, c.scale};
    const ExpectedFrame expected = PaintFramesWithQt(scene, {c.escapement}).front();
    if (const FrameDifference difference = CompareFrames(drawn, expected))
        reportDifference(c, "Qt's painter's", difference, drawn, expected.picture);

    WindowPicture fresh(AreaWidth, AreaHeight, c.scale);
    const QImage first = PaintFrameAsTheWindowDoes(fresh, {c.text}, QPoint(c.x, c.y), c.escapement);
    if (first != drawn) {
        FrameDifference exact;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (first.pixel(x, y) != drawn.pixel(x, y) && exact.pixels++ == 0)
                    exact.first = {x, y};
        exact.what = QStringLiteral("not the same pixel");
        reportDifference(c, "a fresh picture's", exact, drawn, first);
    }
    return 0;
}
