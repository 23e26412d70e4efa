#include "FixedSizeGuard.h"
#include "FormPlaces.h"

#include <QWidget>
#include <QWindow>
#include <QtTest>

// The guard on the offscreen platform, which maximises at once to its screen's size, as a
// compositor that offers its size does. (A compositor that refuses is left to the guard's
// timer; the Wayland run test presses Qt's own maximise button under weston.)
class TestFixedSizeGuard : public QObject {
    Q_OBJECT
private slots:
    void shouldStayFixedThroughAMaximiseRequest();
};

void TestFixedSizeGuard::shouldStayFixedThroughAMaximiseRequest()
{
    const QSize client(FormPlaces::ClientWidth, FormPlaces::ClientHeight);
    QWidget widget;
    widget.setFixedSize(client);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWindow *window = widget.windowHandle();
    new TFixedSizeGuard(window);
    // Twice: the second request is kept off as the first.
    for (int request = 0; request < 2; ++request) {
        window->setWindowStates(Qt::WindowMaximized); // as Qt's own title bar does
        QVERIFY(window->size() != client);            // the platform offered its size
        QTRY_COMPARE(window->windowStates(), Qt::WindowNoState);
        QTRY_COMPARE(window->size(), client);
        QCOMPARE(window->maximumSize(), client);
        QCOMPARE(window->minimumSize(), client);
        QTRY_COMPARE(widget.size(), client);
    }
}

QTEST_MAIN(TestFixedSizeGuard)

#include "tst_fixedsizeguard.moc"
