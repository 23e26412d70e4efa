// The floor for CPU over one run: the least Qt program that does a run's per-frame work. A press
// on its picture starts 37 frames, 100 ms apart; each sets the window title, fills the picture,
// draws one line of text turned about the pressed point and repaints the picture.
#include "FormPlaces.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Picture : public QWidget {
public:
    explicit Picture(QWidget *parent)
        : QWidget(parent)
    {
        setGeometry(FormPlaces::ImagePlace);
        m_image = QImage((size() * devicePixelRatioF()), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(devicePixelRatioF());
        m_image.fill(Qt::white);
        m_font.setFamily(QStringLiteral("Liberation Mono"));
        m_font.setPixelSize(16);
        m_timer.setInterval(100);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { frame(); });
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_timer.isActive())
            return;
        m_pivot = event->position().toPoint();
        m_angle = 360;
        m_timer.start();
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    void frame()
    {
        window()->setWindowTitle(QStringLiteral("X: %1; Y: %2 | %3 градусов")
                                     .arg(m_pivot.x())
                                     .arg(m_pivot.y())
                                     .arg(m_angle));
        m_image.fill(Qt::white);
        {
            QPainter painter(&m_image);
            painter.setFont(m_font);
            painter.translate(m_pivot);
            painter.rotate(-m_angle);
            painter.drawText(0, painter.fontMetrics().ascent(), QStringLiteral("abc"));
        }
        update();
        if (m_angle == 0)
            m_timer.stop();
        m_angle -= 10;
    }

    QImage m_image;
    QFont m_font;
    QTimer m_timer;
    QPoint m_pivot;
    int m_angle = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(FormPlaces::ClientWidth, FormPlaces::ClientHeight);
    Picture picture(&window);
    window.show();
    return application.exec();
}
