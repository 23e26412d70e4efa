#include "Unit1.h"

#include "Canvas.h"
#include "Contrast.h"
#include "FontMatch.h"
#include "FormPlaces.h"
#include "Frame.h"
#include "TextEntry.h"
#include "TextPainted.h"
#include "Widgets.h"
#include "WindowFrame.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iterator>

TRotationRun RotationRun;
std::unique_ptr<LOGFONTA> RotatedFont = std::make_unique<LOGFONTA>();
TMain *Main = nullptr;

namespace {

const QColor LinkRestColor{0, 0, 128};
const QColor LinkHoverColor{255, 0, 0};
// The least contrast the link keeps with the window's face: WCAG 2's 4.5 : 1 for text at rest.
// Hovered, 3 : 1, WCAG's least for the cue of a state: pure red has 4 : 1 even on white, so the
// text rule would change the hovered red on every light face.
constexpr double LinkRestContrast = 4.5;
constexpr double LinkHoverContrast = 3.0;

QString fromUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QFont windowFont()
{
    QFont font;
    font.setFamilies(SubstituteFamilies(QString::fromLatin1(WindowFaceName)));
    font.setPixelSize(WindowFontPixelSize);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // The role follows the background: on the button-face window it is ButtonText.
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

using namespace FormPlaces;

template <typename Widget>
Widget *make(QWidget *parent, const char *name, const QRect &place)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

} // namespace

QString AboutText()
{
    return QStringLiteral("Лабораторная работа №3\n\n"
                          "Автор: команда разработчиков (ник: team)\n\n"
                          "Учебная группа: команда проекта");
}

TMain::TMain(std::unique_ptr<TextLayouts> layouts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_layouts(layouts.release())
{
    m_layouts->setParent(this);
    m_layouts->setObjectName(QStringLiteral("Layouts"));
    CreateComponents();
    BindEvents();
}

// The form definition: every component with its design settings, in creation order, so
// that later siblings lie above earlier ones.
void TMain::CreateComponents()
{
    setObjectName(QStringLiteral("Main"));
    setFixedSize(ClientWidth, ClientHeight);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(windowFont());

    Image = make<DrawingArea>(this, "Image", ImagePlace);
    Image->setCursor(Qt::CrossCursor);

    Panel = make<QLabel>(this, "Panel", PanelPlace);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setAlignment(Qt::AlignCenter);

    Label = make<LinkLabel>(Panel, "Label", LabelPlace);
    Label->setText(QStringLiteral("О программе"));
    Label->setCursor(Qt::WhatsThisCursor);
    QFont labelFont = windowFont();
    labelFont.setUnderline(true);
    Label->setFont(labelFont);
    SetLinkColor(false);

    Edit = make<ClickableEdit>(Panel, "Edit", EditPlace);

    RG = make<QGroupBox>(Panel, "RG", RGPlace);

    RB1 = make<QRadioButton>(Panel, "RB1", RB1Place);
    RB1->setText(QStringLiteral("По часовой стрелке"));
    RB1->setCursor(Qt::PointingHandCursor);
    RB1->setChecked(true);

    RB2 = make<QRadioButton>(Panel, "RB2", RB2Place);
    RB2->setText(QStringLiteral("Против часовой стрелки"));
    RB2->setCursor(Qt::PointingHandCursor);

    Panel1 = make<QLabel>(this, "Panel1", Panel1Place);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(TimerInterval);
    // A coarse timer may move each tick by up to 5 % and lets the run drift.
    Timer->setTimerType(Qt::PreciseTimer);

    QWidget::setTabOrder(Edit, RB1);
    QWidget::setTabOrder(RB1, RB2);
}

void TMain::BindEvents()
{
    connect(Image, &DrawingArea::mousePressed, this, &TMain::ImageMouseDown);
    connect(Image, &DrawingArea::mouseMoved, this, &TMain::ImageMouseMove);
    connect(Timer, &QTimer::timeout, this, &TMain::TimerTimer);
    connect(Edit, &ClickableEdit::clicked, this, &TMain::EditClick);
    connect(Label, &LinkLabel::clicked, this, &TMain::LabelClick);
    connect(Label, &LinkLabel::entered, this, &TMain::LabelMouseEnter);
    connect(Label, &LinkLabel::moved, this, &TMain::LabelMouseMove);
    connect(Label, &LinkLabel::left, this, &TMain::LabelMouseLeave);
    // Not before the box has shown the text: the layout's loading of fonts would hold up the
    // box's own layout and painting of it.
    connect(new TextPainted(Edit), &TextPainted::painted, this, &TMain::LayOutBoxText);
    connect(m_layouts, &TextLayouts::inkReady, this, &TMain::TextInkReady);
    // Queued: the change is noticed wherever the picture is wanted, a paint among them, and the
    // window's size is not changed from inside a paint.
    connect(Image, &DrawingArea::ratioChanged, this, &TMain::ImageRatioChanged,
            Qt::QueuedConnection);
    // Activation and close arrive as events: see event() and closeEvent().
}

bool TMain::event(QEvent *event)
{
    // Before the native window goes to the screen, which comes after its first show event.
    if (event->type() == QEvent::Show && !m_shownOnce) {
        m_shownOnce = true;
        CentreOnScreen();
    }
    // The first show counts as the first activation: with no window manager (a kiosk, a bare
    // X server) the window may never be activated at all. The show is taken from ShowToParent,
    // which follows the native window's show: the window goes to the screen without waiting
    // for the steps, and they still come before its first paint and any input.
    const bool activation =
        event->type() == QEvent::ShowToParent || event->type() == QEvent::WindowActivate;
    if (activation && !m_activatedOnce) {
        m_activatedOnce = true;
        FormActivate();
    }
    // A change of the desktop's colours gives the link the colour it needs on the new face.
    if (event->type() == QEvent::PaletteChange && Label)
        SetLinkColor(m_linkHovered);
    return QWidget::event(event);
}

void TMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// The whole window, frame included, in the middle of its screen's available area, with the
// frame the window system says it will draw. A Wayland client cannot place itself.
void TMain::CentreOnScreen()
{
    QWindow *window = windowHandle();
    if (!window || !window->screen() || QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    const QRectF area = window->screen()->availableGeometry();
    const QMarginsF frame = ExpectedWindowFrame(*window);
    const QSizeF outer = QSizeF(size()).grownBy(frame);
    const QPointF client =
        area.topLeft() + QPointF(area.width() - outer.width(), area.height() - outer.height()) / 2 +
        QPointF(frame.left(), frame.top());
    setGeometry(QRect(client.toPoint(), size()));
}

void TMain::SetControlsEnabled(bool enabled)
{
    Edit->setEnabled(enabled);
    RB1->setEnabled(enabled);
    RB2->setEnabled(enabled);
    Image->setEnabled(enabled);
}

void TMain::ImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // A press queued behind the close finds the window closed.
    if (!RotatedFont)
        return;
    const TEntryCheck check = CheckEntry(Edit->text().toStdU16String());
    Edit->showText(QString::fromStdU16String(check.boxText));
    if (!check.accepted) {
        QMessageBox::critical(this, QString(), fromUtf16(RejectionText), QMessageBox::Ok);
        Edit->setFocus();
        return;
    }
    Edit->setEnabled(false);
    RB1->setEnabled(false);
    RB2->setEnabled(false);
    RotationRun.StartRun(X, Y, RB2->isChecked());
    if (!FrameInkKept(Image->canvas(), *RotatedFont, RotationRun, Edit->text()))
        AskForFrameInk(RotationRun, Edit->text());
    Image->setEnabled(false);
    Timer->start();
}

void TMain::TimerTimer()
{
    if (!RotatedFont)
        return;
    if (FrameInkKept(Image->canvas(), *RotatedFont, RotationRun, Edit->text()))
        return ShowFrame();
    // The text is still being laid out: the ticks stop, the window's events go on, and the
    // frame is shown the moment its ink arrives.
    Timer->stop();
    m_waitingForInk = true;
    AskForFrameInk(RotationRun, Edit->text());
}

void TMain::ShowFrame()
{
    setWindowTitle(QString::fromStdU16String(RotationRun.RunCaption()));
    PaintFrame(Image->canvas(), *RotatedFont, RotationRun, Edit->text());
    m_shownFrame = ShownFrame{RotationRun, Edit->text()};
    m_shownFrameWaitsForInk = false;
    if (RotationRun.RunComplete()) {
        Timer->stop();
        SetControlsEnabled(true);
    } else {
        RotationRun.AdvanceRun(RB2->isChecked());
    }
    emit framePainted();
}

void TMain::AskForFrameInk(const TRotationRun &run, const QString &text)
{
    const Canvas &canvas = Image->canvas();
    m_layouts->prepare(canvas.inkKey(text, *RotatedFont), canvas.reachFrom(run.PivotX, run.PivotY));
}

bool TMain::RunUnderWay() const
{
    return Timer->isActive() || m_waitingForInk;
}

// The text is laid out for turning once the box has shown it, as a press will leave it; one a
// press would refuse (the prompt) is never turned.
void TMain::LayOutBoxText(const QString &text)
{
    const TEntryCheck check = CheckEntry(text.toStdU16String());
    if (RotatedFont && check.accepted)
        m_layouts->prepare(
            Image->canvas().inkKey(QString::fromStdU16String(check.boxText), *RotatedFont));
}

void TMain::TextInkReady(const InkKey &key, qreal reach, std::shared_ptr<const TextInk> ink,
                         std::exception_ptr failure)
{
    // Made for a window closed since.
    if (!RotatedFont)
        return;
    // The program's one policy for what a handler throws applies to a failed layout too.
    if (failure)
        std::rethrow_exception(failure);
    Image->canvas().keepInk(key, reach, std::move(ink));
    if (m_shownFrameWaitsForInk)
        DrawShownFrameAgain();
    if (!m_waitingForInk)
        return;
    // Made for a text the run no longer draws (an activation put the prompt into the box).
    if (!FrameInkKept(Image->canvas(), *RotatedFont, RotationRun, Edit->text()))
        return AskForFrameInk(RotationRun, Edit->text());
    m_waitingForInk = false;
    // The late frame now, and the ticks from here on.
    Timer->start();
    ShowFrame();
}

void TMain::FormActivate()
{
    if (!RotatedFont)
        return;
    RotatedFont->lfWeight = RotatedFontWeight;
    static_assert(sizeof RotatedFaceName <= sizeof RotatedFont->lfFaceName);
    std::copy(std::begin(RotatedFaceName), std::end(RotatedFaceName), RotatedFont->lfFaceName);
    Edit->setText(fromUtf16(PromptText));
    Edit->setToolTip(fromUtf16(PromptText));
    ClearImage(Image->canvas());
    // The window manager owns the frame here, so the outer size comes from the design client size.
    setFixedSize(ClientWidth, ClientHeight);
}

void TMain::FormClose()
{
    // Whatever still comes (a queued press or tick, an ink made meanwhile) finds the record
    // released and does nothing: nothing paints with it.
    Timer->stop();
    m_waitingForInk = false;
    m_shownFrameWaitsForInk = false;
    Image->canvas().selectFont(nullptr);
    RotatedFont.reset();
}

void TMain::EditClick()
{
    Edit->clear();
}

void TMain::ImageMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    Panel1->setText(QString::fromStdU16String(PointerReadout(X, Y)));
}

void TMain::SetLinkColor(bool hovered)
{
    m_linkHovered = hovered;
    // The label shows the window's face: the panel it lies on paints no background.
    const QColor face = palette().color(QPalette::Active, backgroundRole());
    setTextColor(Label, hovered ? ReadableColor(LinkHoverColor, face, LinkHoverContrast)
                                : ReadableColor(LinkRestColor, face, LinkRestContrast));
}

void TMain::LabelMouseEnter()
{
    SetLinkColor(false);
}

void TMain::LabelMouseLeave()
{
    SetLinkColor(false);
}

void TMain::LabelMouseMove()
{
    SetLinkColor(true);
}

void TMain::LabelClick()
{
    // No box opens behind a closed window.
    if (!RotatedFont)
        return;
    QMessageBox::information(this, QString(), AboutText(), QMessageBox::Ok);
}
