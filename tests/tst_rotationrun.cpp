#include "RotationRun.h"

#include <QtTest>

#include <climits>

namespace {

QString caption(const TRotationRun &run)
{
    return QString::fromStdU16String(run.RunCaption());
}

} // namespace

class TestRotationRun : public QObject {
    Q_OBJECT
private slots:
    void shouldStepThroughAFullTurnInThirtySevenFrames_data();
    void shouldStepThroughAFullTurnInThirtySevenFrames();
    void shouldResetEverythingOnRestart();
    void shouldFollowADirectionChangeAndStillEndAfterThirtySevenFrames();
    void shouldWriteCaption_data();
    void shouldWriteCaption();
    void shouldWritePointerReadout_data();
    void shouldWritePointerReadout();
};

void TestRotationRun::shouldStepThroughAFullTurnInThirtySevenFrames_data()
{
    QTest::addColumn<bool>("counterClockwise");
    QTest::addColumn<int>("firstEscapement");
    QTest::addColumn<int>("stepPerFrame");
    QTest::newRow("clockwise") << false << 3600 << -100;
    QTest::newRow("counter-clockwise") << true << 0 << 100;
}

void TestRotationRun::shouldStepThroughAFullTurnInThirtySevenFrames()
{
    QFETCH(bool, counterClockwise);
    QFETCH(int, firstEscapement);
    QFETCH(int, stepPerFrame);

    TRotationRun run;
    run.StartRun(120, 45, counterClockwise);
    int frames = 0;
    for (;;) {
        const int expected = firstEscapement + frames * stepPerFrame;
        ++frames;
        QCOMPARE(run.PivotX, 120);
        QCOMPARE(run.PivotY, 45);
        QCOMPARE(run.Escapement, expected);
        QCOMPARE(caption(run), QStringLiteral("X: 120; Y: 45 | %1 градусов").arg(expected / 10));
        if (run.RunComplete())
            break;
        QVERIFY2(frames < 100, "run never completes");
        run.AdvanceRun(counterClockwise);
    }
    QCOMPARE(frames, 37);
    QCOMPARE(run.SweptDegrees, 360);
    QCOMPARE(run.Escapement, 3600 - firstEscapement);
}

void TestRotationRun::shouldResetEverythingOnRestart()
{
    TRotationRun run;
    QCOMPARE(run.Escapement, 0);
    QCOMPARE(run.SweptDegrees, 0);
    run.StartRun(5, 6, false);
    while (!run.RunComplete())
        run.AdvanceRun(false);
    QCOMPARE(run.Escapement, 0);
    QCOMPARE(run.SweptDegrees, 360);

    run.StartRun(-7, 8, false);
    QCOMPARE(run.PivotX, -7);
    QCOMPARE(run.PivotY, 8);
    QCOMPARE(run.Escapement, 3600);
    QCOMPARE(run.SweptDegrees, 0);
    QVERIFY(!run.RunComplete());
}

void TestRotationRun::shouldFollowADirectionChangeAndStillEndAfterThirtySevenFrames()
{
    TRotationRun run;
    run.StartRun(0, 0, true);
    int frames = 1;
    for (int i = 0; i < 5; ++i, ++frames)
        run.AdvanceRun(true);
    QCOMPARE(run.Escapement, 500);
    while (!run.RunComplete()) {
        run.AdvanceRun(false);
        ++frames;
    }
    QCOMPARE(frames, 37);
    QCOMPARE(run.Escapement, 500 - 31 * 100);
    // Truncation towards zero, with the minus sign kept.
    QCOMPARE(caption(run), QStringLiteral("X: 0; Y: 0 | -260 градусов"));
}

void TestRotationRun::shouldWriteCaption_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("counterClockwise");
    QTest::addColumn<QString>("expected");
    QTest::newRow("counter-clockwise at origin") << 0 << 0 << true << "X: 0; Y: 0 | 0 градусов";
    QTest::newRow("clockwise") << 120 << 45 << false << "X: 120; Y: 45 | 360 градусов";
    QTest::newRow("negative") << -3 << -12 << true << "X: -3; Y: -12 | 0 градусов";
    QTest::newRow("extremes") << INT_MIN << INT_MAX << false
                              << "X: -2147483648; Y: 2147483647 | 360 градусов";
}

void TestRotationRun::shouldWriteCaption()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, counterClockwise);
    QFETCH(QString, expected);
    TRotationRun run;
    run.StartRun(x, y, counterClockwise);
    QCOMPARE(caption(run), expected);
}

void TestRotationRun::shouldWritePointerReadout_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 7 << 300 << "X: 7; Y: 300";
    QTest::newRow("origin") << 0 << 0 << "X: 0; Y: 0";
    QTest::newRow("negative x") << -3 << 12 << "X: -3; Y: 12";
    QTest::newRow("minimum") << INT_MIN << INT_MIN << "X: -2147483648; Y: -2147483648";
    QTest::newRow("maximum") << INT_MAX << INT_MAX << "X: 2147483647; Y: 2147483647";
}

void TestRotationRun::shouldWritePointerReadout()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdU16String(PointerReadout(x, y)), expected);
}

QTEST_GUILESS_MAIN(TestRotationRun)
#include "tst_rotationrun.moc"
