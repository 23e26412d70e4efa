#pragma once

#include "FormPlaces.h"
#include "LogFont.h"
#include "RotationRun.h"
#include "TextLayouts.h"

#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class ClickableEdit;
class DrawingArea;
class LinkLabel;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;

// The one main window: its components and one handler per bound event.
class TMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = FormPlaces::ClientWidth;
    static constexpr int ClientHeight = FormPlaces::ClientHeight;
    static constexpr int TimerInterval = 100; // ms per frame

    /* `layouts` makes the inks of the texts the frames draw; the window takes it over. */
    explicit TMain(std::unique_ptr<TextLayouts> layouts = std::make_unique<TextLayouts>(),
                   QWidget *parent = nullptr);

    DrawingArea *Image = nullptr;
    QLabel *Panel = nullptr;
    ClickableEdit *Edit = nullptr;
    QTimer *Timer = nullptr;
    QGroupBox *RG = nullptr;
    QRadioButton *RB1 = nullptr;
    QRadioButton *RB2 = nullptr;
    LinkLabel *Label = nullptr;
    QLabel *Panel1 = nullptr;

signals:
    /* A frame of a run is shown: its caption set and its picture painted. */
    void framePainted();

public slots:
    void TimerTimer();
    void ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void FormActivate();
    void EditClick();
    void LabelMouseEnter();
    void LabelMouseLeave();
    void LabelMouseMove();
    void LabelClick();
    void ImageMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void FormClose();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateComponents();
    void BindEvents();
    void SetControlsEnabled(bool enabled);
    void CentreOnScreen();
    /* The fixed client size, in the window system's pixels at the window's ratio now. */
    void FixClientSize();
    /* The link's design colour, at rest or hovered, or the nearest one readable on the face. */
    void SetLinkColor(bool hovered);
    /* A tick's steps: the caption, the frame, then the end of the run or its next step. */
    void ShowFrame();
    /* Asks for the ink `run`'s frame draws `text` from, which the picture does not have. */
    void AskForFrameInk(const TRotationRun &run, const QString &text);
    /* A run has started and its last frame is still to come. */
    bool RunUnderWay() const;
    /* The picture was made again at a new ratio: the client size and the picture follow it. */
    void ImageRatioChanged();
    /* What the picture showed, drawn again: the frame last shown, or the blank area before the
       first. A frame whose ink the picture lacks waits for it, unless a run's next frame comes
       first. */
    void DrawShownFrameAgain();
    /* Starts laying out the box's text as a press would leave it, unless a press would
       refuse it. */
    void LayOutBoxText(const QString &text);
    void TextInkReady(const InkKey &key, qreal reach, std::shared_ptr<const TextInk> ink,
                      std::exception_ptr failure);

    TextLayouts *m_layouts = nullptr;

    // Only the first activation of the window (or its first show, if that comes first) counts:
    // switching programs or closing one of our own message boxes does not re-activate the form.
    bool m_activatedOnce = false;
    bool m_shownOnce = false;
    bool m_linkHovered = false;
    // A tick found its frame's ink still being made: the ticks wait for it.
    bool m_waitingForInk = false;
    // The frame the picture shows, as it was painted; none before the first frame.
    struct ShownFrame {
        TRotationRun run;
        QString text;
    };
    std::optional<ShownFrame> m_shownFrame;
    // The shown frame, to be drawn again, waits for its ink at the picture's new resolution.
    bool m_shownFrameWaitsForInk = false;
};

// Program-wide values of the main window's module.
extern TRotationRun RotationRun;
extern std::unique_ptr<LOGFONTA> RotatedFont; // zero-filled when made; released at close
extern TMain *Main;

inline constexpr char ProgramTitle[] = "Вращение текста относительно точки";
inline constexpr char RotatedFaceName[] = "Courier New Cyr";
inline constexpr int RotatedFontWeight = 400;
inline constexpr char WindowFaceName[] = "MS Sans Serif";
inline constexpr int WindowFontPixelSize = 11; // 8 pt at 96 dpi

/* The three paragraphs of the About box, separated by empty lines. */
QString AboutText();
