// Writes the texts the paste bench pastes, the hostile ones as long as the box holds, each to a
// UTF-8 file in DIRECTORY, and prints "<file> <what it is>" for each, in the bench's order.
//   bench_paste_texts DIRECTORY
#include "WorstTexts.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

struct PasteText {
    const char *file;
    const char *label;
    QString text;
};

QString bmpInOrder()
{
    QString text(LongestText, Qt::Uninitialized);
    for (int i = 0; i < LongestText; ++i)
        text[i] = QChar(char16_t(i));
    return text;
}

QString cjkText()
{
    // Ideographs all over the unified block, seldom one twice.
    constexpr char16_t First = 0x4E00;
    constexpr int Step = 7919;
    constexpr int Spread = 20000;
    QString text(LongestText, Qt::Uninitialized);
    for (int i = 0; i < LongestText; ++i)
        text[i] = QChar(char16_t(First + i * Step % Spread));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return EXIT_FAILURE;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    const PasteText texts[] = {
        {"mixed-lines", "lines of mixed scripts joined by U+2028",
         repeated(shortMixedLines({QChar::LineSeparator}), LongestText)},
        {"blocks", "characters from 70 Unicode blocks in turn", seventyBlocksInTurn()},
        {"bmp", "BMP U+0000-7FFE in order", bmpInOrder()},
        {"planes", "random code points of planes 0-3", randomPlanes()},
        {"cjk", "CJK", cjkText()},
        {"arabic", "Arabic", arabicText()},
    };
    for (const PasteText &t : texts) {
        QFile file(directory.filePath(QLatin1String(t.file)));
        if (!file.open(QIODevice::WriteOnly) || file.write(t.text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return EXIT_FAILURE;
        }
        std::printf("%s %s\n", t.file, t.label);
    }
    return EXIT_SUCCESS;
}
