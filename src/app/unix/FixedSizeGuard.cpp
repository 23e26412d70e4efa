#include "FixedSizeGuard.h"

#include <QWindow>

#include <chrono>

namespace {

constexpr int Unbounded = (1 << 24) - 1; // Qt's greatest window size

// How long the window waits for the compositor to offer its maximised size.
constexpr std::chrono::milliseconds MaximisedSizeWait{1000};

} // namespace

TFixedSizeGuard::TFixedSizeGuard(QWindow *window)
    : QObject(window)
    , m_window(window)
    , m_fixed(window->minimumSize())
{
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(MaximisedSizeWait);
    connect(&m_giveUp, &QTimer::timeout, this, &TFixedSizeGuard::Refix);
    connect(window, &QWindow::windowStateChanged, this, &TFixedSizeGuard::StateChanged);
    connect(window, &QWindow::widthChanged, this, &TFixedSizeGuard::Resized);
    connect(window, &QWindow::heightChanged, this, &TFixedSizeGuard::Resized);
}

void TFixedSizeGuard::StateChanged(Qt::WindowState state)
{
    // Qt tells of the request as it sends it, before the compositor answers.
    if (state == Qt::WindowMaximized && !m_released) {
        m_released = true;
        m_window->setMaximumSize(QSize(Unbounded, Unbounded));
        m_giveUp.start();
    } else if (state == Qt::WindowNoState && m_released && m_window->size() == m_fixed) {
        Refix();
    }
}

void TFixedSizeGuard::Resized()
{
    if (!m_released)
        return;
    const bool maximized = m_window->windowStates() & Qt::WindowMaximized;
    if (maximized && m_window->size() != m_fixed)
        m_window->setWindowStates(Qt::WindowNoState);
    else if (!maximized && m_window->size() == m_fixed)
        Refix();
}

void TFixedSizeGuard::Refix()
{
    m_released = false;
    m_giveUp.stop();
    m_window->setMaximumSize(m_fixed);
    if (m_window->windowStates() & Qt::WindowMaximized)
        m_window->setWindowStates(Qt::WindowNoState);
}
