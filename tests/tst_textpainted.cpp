#include "TextPainted.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A box that tells whether it is painting right now.
class PaintingBox : public QLineEdit {
public:
    bool painting = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painting = true;
        QLineEdit::paintEvent(event);
        painting = false;
    }
};

} // namespace

class TestTextPainted : public QObject {
    Q_OBJECT
private slots:
    void shouldTellEachNewTextOnceAfterThePaintingThatShowsIt_data();
    void shouldTellEachNewTextOnceAfterThePaintingThatShowsIt();
};

void TestTextPainted::shouldTellEachNewTextOnceAfterThePaintingThatShowsIt_data()
{
    QTest::addColumn<QStringList>("texts"); // each set, then the box painted
    QTest::addColumn<QStringList>("told");

    QTest::newRow("one text") << QStringList{"abc"} << QStringList{"abc"};
    QTest::newRow("the same text painted again") << QStringList{"abc", "abc"} << QStringList{"abc"};
    QTest::newRow("two texts") << QStringList{"abc", "abd"} << QStringList{"abc", "abd"};
    QTest::newRow("back to an earlier text")
        << QStringList{"abc", "x", "abc"} << QStringList{"abc", "x", "abc"};
    QTest::newRow("emptied") << QStringList{"abc", ""} << QStringList{"abc", ""};
}

void TestTextPainted::shouldTellEachNewTextOnceAfterThePaintingThatShowsIt()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, told);

    PaintingBox box;
    box.setText(QStringLiteral("start"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *painted = new TextPainted(&box);
    QStringList heard;
    bool heardWhilePainting = false;
    connect(painted, &TextPainted::painted, &box, [&](const QString &text) {
        heard << text;
        heardWhilePainting = heardWhilePainting || box.painting;
    });
    for (const QString &text : texts) {
        box.setText(text);
        const qsizetype before = heard.size();
        box.repaint();
        // Not from inside the painting: from the event loop, once it has ended.
        QCOMPARE(heard.size(), before);
        QCoreApplication::sendPostedEvents(painted, QEvent::MetaCall);
    }
    // A painting for the caret, or any other of the same text, tells nothing more.
    box.repaint();
    QCoreApplication::sendPostedEvents(painted, QEvent::MetaCall);
    QCOMPARE(heard, told);
    QVERIFY(!heardWhilePainting);
}

QTEST_MAIN(TestTextPainted)
#include "tst_textpainted.moc"
