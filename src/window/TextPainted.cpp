#include "TextPainted.h"

#include <QEvent>
#include <QLineEdit>

TextPainted::TextPainted(QLineEdit *box)
    : QObject(box)
    , m_box(box)
{
    box->installEventFilter(this);
}

bool TextPainted::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::Paint) {
        m_painting = m_box->text();
        // Reported from the event loop, after the painting, and the window's flush of it to
        // the screen, have ended.
        if (m_painting != m_reported && !m_reportDue) {
            m_reportDue = true;
            QMetaObject::invokeMethod(this, &TextPainted::report, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TextPainted::report()
{
    m_reportDue = false;
    if (m_painting == m_reported)
        return;
    m_reported = m_painting;
    emit painted(m_reported);
}
