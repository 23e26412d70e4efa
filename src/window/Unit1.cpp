#include "Unit1.h"

#include "Contrast.h"
#include "FontMatch.h"
#include "Frame.h"
#include "TextEntry.h"
#include "TextPainted.h"
#include "Widgets.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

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

template <typename Widget>
Widget *make(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

QString AboutText()
{
    return QStringLiteral("Лабораторная работа №3\n\n"
                          "Автор: команда разработчиков (ник: team)\n\n"
                          "Учебная группа: команда проекта");
}

TMain::TMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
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
    // A Wayland client cannot place itself.
    if (const QScreen *s = screen(); s && !QGuiApplication::platformName().startsWith(u"wayland"))
        move(s->availableGeometry().center() - rect().center());

    Image = make<DrawingArea>(this, "Image", 0, 41, 688, 407);
    Image->setCursor(Qt::CrossCursor);

    Panel = make<QLabel>(this, "Panel", 0, 0, 688, 41);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setAlignment(Qt::AlignCenter);

    Label = make<LinkLabel>(Panel, "Label", 616, 24, 68, 13);
    Label->setText(QStringLiteral("О программе"));
    Label->setCursor(Qt::WhatsThisCursor);
    QFont labelFont = windowFont();
    labelFont.setUnderline(true);
    Label->setFont(labelFont);
    SetLinkColor(false);

    Edit = make<ClickableEdit>(Panel, "Edit", 8, 8, 153, 21);

    RG = make<QGroupBox>(Panel, "RG", 168, 1, 305, 35);

    RB1 = make<QRadioButton>(Panel, "RB1", 176, 13, 129, 17);
    RB1->setText(QStringLiteral("По часовой стрелке"));
    RB1->setCursor(Qt::PointingHandCursor);
    RB1->setChecked(true);

    RB2 = make<QRadioButton>(Panel, "RB2", 312, 13, 153, 17);
    RB2->setText(QStringLiteral("Против часовой стрелки"));
    RB2->setCursor(Qt::PointingHandCursor);

    Panel1 = make<QLabel>(this, "Panel1", 0, 448, 688, 20);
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
    // The text is laid out for turning once the box has shown it, off the window's thread, as
    // a press will leave it; one a press would refuse (the prompt) is never turned. Not before:
    // the layout's loading of fonts would hold up the box's own layout and painting of it.
    connect(new TextPainted(Edit), &TextPainted::painted, this, [this](const QString &text) {
        const TEntryCheck check = CheckEntry(text.toStdU16String());
        if (RotatedFont && check.accepted)
            PrepareFrames(Image->canvas(), *RotatedFont, QString::fromStdU16String(check.boxText));
    });
    // Activation and close arrive as events: see event() and closeEvent().
}

bool TMain::event(QEvent *event)
{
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

void TMain::SetControlsEnabled(bool enabled)
{
    Edit->setEnabled(enabled);
    RB1->setEnabled(enabled);
    RB2->setEnabled(enabled);
    Image->setEnabled(enabled);
}

void TMain::ImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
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
    PrepareFrames(Image->canvas(), *RotatedFont, Edit->text(), QPoint(X, Y));
    Image->setEnabled(false);
    Timer->start();
}

void TMain::TimerTimer()
{
    // A frame whose text is still being laid out is painted the moment it is ready, and the
    // ticks go on from there; the window keeps answering meanwhile.
    const auto resume = [this] {
        if (RotatedFont && Timer->isActive()) {
            Timer->start();
            TimerTimer();
        }
    };
    if (!FrameReady(Image->canvas(), *RotatedFont, RotationRun, Edit->text(), this, resume))
        return;
    setWindowTitle(QString::fromStdU16String(RotationRun.RunCaption()));
    PaintFrame(Image->canvas(), *RotatedFont, RotationRun, Edit->text());
    if (RotationRun.RunComplete()) {
        Timer->stop();
        SetControlsEnabled(true);
    } else {
        RotationRun.AdvanceRun(RB2->isChecked());
    }
}

void TMain::FormActivate()
{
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
    // No tick may paint with the released record.
    Timer->stop();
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
    QMessageBox::information(this, QString(), AboutText(), QMessageBox::Ok);
}
