/*
 * Checks what assistive tools are told about the main window: roles, Russian names and
 * descriptions, names that follow the program's state, and the press action of the link. The
 * interfaces are installed once for the run, while init() opens a fresh window for each test and
 * cleanup() closes it. The tests put their questions to Qt's accessibility layer through
 * accessible(), so a name worked out on request is seen as a screen reader would get it, even
 * where the widget's own accessible name is empty.
 */
#include "Accessibility.h"
#include "Unit1.h"
#include "Widgets.h"
#include "WindowTesting.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// Qt makes the interface on the first request and keeps it with the object, so callers must not
// delete it. It can be null, as when no interface is known for the object's class.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallAccessibleInterfaces(); }
    void init();
    void cleanup() { closeMainWindow(m_window); }

    void shouldGiveEveryComponentARoleAndARussianName_data();
    void shouldGiveEveryComponentARoleAndARussianName();
    void shouldNameTheWindowAfterItsCaption();
    void shouldCarryThePointerReadoutInTheStripsName();
    void shouldOpenTheAboutBoxThroughTheLinksPressAction();

private:
    std::unique_ptr<TMain> m_window;
};

void TestAccessibility::init()
{
    m_window = openMainWindow();
    // On failure this returns before the window is dereferenced, and Qt Test then leaves out the
    // test function itself.
    QVERIFY(m_window);
    NameComponents(*m_window);
}

void TestAccessibility::shouldGiveEveryComponentARoleAndARussianName_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("Main") << "" << int(QAccessible::Window) << QString::fromUtf8(ProgramTitle)
                          << "";
    QTest::newRow("Image") << "Image" << int(QAccessible::Canvas) << "Область рисования"
                           << "Нажатие кнопки мыши поворачивает текст вокруг указанной точки";
    QTest::newRow("Panel") << "Panel" << int(QAccessible::Pane) << "Панель управления"
                           << "";
    QTest::newRow("Label") << "Label" << int(QAccessible::Link) << "О программе"
                           << "";
    QTest::newRow("Edit") << "Edit" << int(QAccessible::EditableText) << "Текст для вращения"
                          << promptText();
    QTest::newRow("RG") << "RG" << int(QAccessible::Grouping) << "Направление вращения"
                        << "";
    QTest::newRow("RB1") << "RB1" << int(QAccessible::RadioButton) << "По часовой стрелке"
                         << "";
    QTest::newRow("RB2") << "RB2" << int(QAccessible::RadioButton) << "Против часовой стрелки"
                         << "";
    // No pointer has moved over the picture yet, so only the fixed part of the name is expected,
    // without coordinates.
    QTest::newRow("Panel1") << "Panel1" << int(QAccessible::StatusBar) << "Координаты указателя"
                            << "";
}

void TestAccessibility::shouldGiveEveryComponentARoleAndARussianName()
{
    QFETCH(QString, component);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    // An empty component means the window itself, which findChild() cannot return because it
    // searches descendants only.
    QObject *object =
        component.isEmpty() ? m_window.get() : m_window->findChild<QWidget *>(component);
    QVERIFY(object);
    QAccessibleInterface *iface = accessible(object);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // Reachable from the window, as a screen reader walks the tree.
    QAccessibleInterface *up = iface;
    // The climb stops at the window or at null above the root, so a component outside the window's
    // tree fails the check below.
    while (up && up->object() != m_window.get())
        up = up->parent();
    QVERIFY(up);
}

void TestAccessibility::shouldNameTheWindowAfterItsCaption()
{
    m_window->Edit->setText(QStringLiteral("Привет"));
    QTest::mouseClick(m_window->Image, Qt::LeftButton, {}, QPoint(100, 50));
    // Fetched before the frames are driven, so one and the same interface has to report both
    // captions; a name fixed when it was made would fail.
    QAccessibleInterface *form = accessible(m_window.get());
    QCOMPARE(driveFrames(*m_window, 1).size(), 1);
    QCOMPARE(form->text(QAccessible::Name), QStringLiteral("X: 100; Y: 50 | 360 градусов"));
    QCOMPARE(driveFrames(*m_window, 1).size(), 1);
    QCOMPARE(form->text(QAccessible::Name), QStringLiteral("X: 100; Y: 50 | 350 градусов"));
    // Nothing visible changes: the caption is the run's, and the widget keeps no extra name.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("X: 100; Y: 50 | 350 градусов"));
    QCOMPARE(m_window->accessibleName(), QString());
}

void TestAccessibility::shouldCarryThePointerReadoutInTheStripsName()
{
    movePointer(m_window->Image, QPoint(200, 100));
    QCOMPARE(m_window->Panel1->text(), QStringLiteral("X: 200; Y: 100"));
    QCOMPARE(accessible(m_window->Panel1)->text(QAccessible::Name),
             QStringLiteral("Координаты указателя: X: 200; Y: 100"));
    // The label announces its own text changes only while it has no fixed accessible name.
    QCOMPARE(m_window->Panel1->accessibleName(), QString());
}

void TestAccessibility::shouldOpenTheAboutBoxThroughTheLinksPressAction()
{
    QAccessibleActionInterface *actions = accessible(m_window->Label)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // In place before the action is triggered, so that the box finds it waiting.
    BoxAnswerer answerer;
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The box opens after the action has returned, as the assistive tool waits for its reply.
    QCOMPARE(answerer.count(), 0);
    // Runs the event loop until the count matches or time runs out; the box can only open once
    // events are handled again.
    QTRY_COMPARE(answerer.count(), 1);
    QCOMPARE(answerer.text(), AboutText());
    QCOMPARE(answerer.icon(), QMessageBox::Information);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
