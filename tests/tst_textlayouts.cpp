/*
 * Checks how TextLayouts lays texts out on a thread of its own and answers through inkReady. A
 * test calls prepare with a key, with or without a reach, and spies on the signal. LayoutGate
 * stands in for the layout work: it records the texts that arrive and holds them until opened,
 * which lets a test act while a layout is surely under way. The signal carries the key, the reach,
 * the ink and any exception, in that order.
 */
#include "LayoutGate.h"
#include "ProgramFrames.h"
#include "TextLayouts.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

InkKey keyOf(const QString &text)
{
    // The key includes a vertical resolution, taken here from a throwaway image of one pixel.
    return MakeInkKey(text, RotatedFontRecord(),
                      QImage(1, 1, QImage::Format_RGB32).dotsPerMeterY());
}

// The answers `spy` holds, as (text, reach) pairs.
QList<QPair<QString, qreal>> answered(const QSignalSpy &spy)
{
    QList<QPair<QString, qreal>> answers;
    for (const QList<QVariant> &signal : spy)
        answers << qMakePair(signal.at(0).value<InkKey>().text, signal.at(1).value<qreal>());
    return answers;
}

} // namespace

class TestTextLayouts : public QObject {
    Q_OBJECT
private slots:
    void shouldLayATextOutOnceOffTheCallersThreadForEveryReachAsked();
    void shouldLayOutOnlyTheNewestOfTheTextsWaiting();
    void shouldHandBackWhatTheLayoutThrew_data();
    void shouldHandBackWhatTheLayoutThrew();
    void shouldNeverWaitForALayoutWhenDestroyed_data();
    void shouldNeverWaitForALayoutWhenDestroyed();
};

void TestTextLayouts::shouldLayATextOutOnceOffTheCallersThreadForEveryReachAsked()
{
    LayoutGate gate;
    TextLayouts layouts(gate.layOut());
    QSignalSpy ready(&layouts, &TextLayouts::inkReady);
    const InkKey key = keyOf(QStringLiteral("Привет"));
    // Without a reach the text is only laid out ahead: three calls are made here, but two answers
    // are expected.
    layouts.prepare(key);
    layouts.prepare(key, 100);
    layouts.prepare(key, 300);
    // Held at the gate on its own thread while this one goes on.
    QTRY_COMPARE(gate.texts(), QStringList{key.text});
    QVERIFY(ready.isEmpty());
    gate.open();
    QTRY_COMPARE(ready.size(), 2);
    // One answer for each reach, in the order they were asked for.
    QCOMPARE(answered(ready), (QList<QPair<QString, qreal>>{{key.text, 100}, {key.text, 300}}));
    for (const QList<QVariant> &signal : ready) {
        const auto ink = signal.at(2).value<std::shared_ptr<const TextInk>>();
        QVERIFY(ink && !ink->glyphs.isEmpty() && !ink->cell.isEmpty());
        QVERIFY(!signal.at(3).value<std::exception_ptr>());
    }
    // Still a single entry, so both reaches were served from one layout.
    QCOMPARE(gate.texts(), QStringList{key.text});
}

void TestTextLayouts::shouldLayOutOnlyTheNewestOfTheTextsWaiting()
{
    // Typed into the box faster than the texts are laid out.
    LayoutGate gate;
    TextLayouts layouts(gate.layOut());
    QSignalSpy ready(&layouts, &TextLayouts::inkReady);
    layouts.prepare(keyOf(QStringLiteral("a")));
    // Wait until "a" has reached the gate. Before that it would itself be a waiting text, which a
    // newer one could replace.
    QTRY_COMPARE(gate.texts(), QStringList{"a"});
    for (const char *text : {"ab", "abc", "abcd"})
        layouts.prepare(keyOf(QLatin1String(text)));
    // The same key again, now with a reach: it joins the waiting text, and is the one request here
    // that gets an answer.
    layouts.prepare(keyOf(QStringLiteral("abcd")), 50);
    gate.open();
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(answered(ready), (QList<QPair<QString, qreal>>{{"abcd", 50}}));
    // "ab" and "abc" were replaced while they waited and never reached the layout.
    QCOMPARE(gate.texts(), (QStringList{"a", "abcd"}));
}

void TestTextLayouts::shouldHandBackWhatTheLayoutThrew_data()
{
    QTest::addColumn<bool>("laidOutAhead");
    QTest::newRow("laid out ahead, then its ink asked for") << true;
    QTest::newRow("its ink asked for at once") << false;
}

// Caught on the layout thread and handed back with the answer, for the window to rethrow.
void TestTextLayouts::shouldHandBackWhatTheLayoutThrew()
{
    QFETCH(bool, laidOutAhead);
    // Atomic because the layout thread writes it and this thread reads it.
    std::atomic<bool> offThisThread = false;
    QThread *const thisThread = QThread::currentThread();
    TextLayouts layouts([&](const InkKey &) -> std::unique_ptr<const LaidOutText> {
        offThisThread = QThread::currentThread() != thisThread;
        throw std::runtime_error("раскладка не удалась");
    });
    QSignalSpy ready(&layouts, &TextLayouts::inkReady);
    const InkKey key = keyOf(QStringLiteral("Привет"));
    // The layout ahead fails with no reach to answer, so its failure has to surface with the
    // request below. Either way exactly one signal comes.
    if (laidOutAhead)
        layouts.prepare(key);
    layouts.prepare(key, 200);
    QTRY_COMPARE(ready.size(), 1);
    QVERIFY(offThisThread);
    // A failed layout gives a null ink together with the exception; a successful one gives the
    // reverse.
    QVERIFY(!ready.at(0).at(2).value<std::shared_ptr<const TextInk>>());
    const auto failure = ready.at(0).at(3).value<std::exception_ptr>();
    QVERIFY(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("раскладка не удалась"));
    }
}

void TestTextLayouts::shouldNeverWaitForALayoutWhenDestroyed_data()
{
    QTest::addColumn<bool>("layoutUnderWay");
    QTest::newRow("a layout under way") << true;
    QTest::newRow("idle, its text laid out") << false;
}

// A layout cannot be interrupted: the worker leaves its thread to end by itself, and a thread
// left so is known until it has.
void TestTextLayouts::shouldNeverWaitForALayoutWhenDestroyed()
{
    QFETCH(bool, layoutUnderWay);
    LayoutGate gate;
    auto layouts = std::make_unique<TextLayouts>(gate.layOut());
    QSignalSpy ready(layouts.get(), &TextLayouts::inkReady);
    layouts->prepare(keyOf(QStringLiteral("Привет")), 100);
    // The layout has to have started before the reset, or there would be no thread at work to
    // leave behind.
    QTRY_COMPARE(gate.texts().size(), 1);
    if (!layoutUnderWay) {
        gate.open();
        // The answer shows that the layout is done, so the worker is idle when it is destroyed.
        QTRY_COMPARE(ready.size(), 1);
    }
    layouts.reset(); // with the gate closed, a wait here would never end
    QCOMPARE(TextLayouts::leftRunning(), layoutUnderWay);
    gate.open();
    // Once the gate opens, the thread left behind can finish. Waiting for that also keeps the gate
    // alive until then and leaves no thread running into the next row.
    QTRY_VERIFY(!TextLayouts::leftRunning());
}

QTEST_MAIN(TestTextLayouts)
#include "tst_textlayouts.moc"
