#pragma once

// A text layout held until the test lets it go on: a layout as long as the test needs.

#include "TextLayouts.h"

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

class LayoutGate {
public:
    LayoutGate() = default;
    // Never leaves a layout thread waiting.
    ~LayoutGate() { open(); }
    LayoutGate(const LayoutGate &) = delete;
    LayoutGate &operator=(const LayoutGate &) = delete;

    /* The layout step: notes the text, waits for the gate to open, then lays the text out as
       the program does. */
    TextLayouts::LayOut layOut() const
    {
        return [state = m_state](const InkKey &key) {
            {
                std::unique_lock lock(state->mutex);
                state->texts << key.text;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->open; });
            }
            return LayOutText(key);
        };
    }

    void open()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }

    /* The texts that came to the gate so far, in order. */
    QStringList texts() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->texts;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        QStringList texts;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
