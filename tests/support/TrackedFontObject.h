#pragma once

#include "Canvas.h"

// A font object that counts how many of its kind exist: selected into a canvas in place of the
// program's own, it shows when the canvas releases what it holds.
class TrackedFontObject : public FontObject {
public:
    explicit TrackedFontObject(const LOGFONTA &record)
        : FontObject(record)
    {
        ++s_alive;
    }
    ~TrackedFontObject() override { --s_alive; }
    TrackedFontObject(const TrackedFontObject &) = delete;
    TrackedFontObject &operator=(const TrackedFontObject &) = delete;

    /* How many tracked font objects exist right now. */
    static int alive() { return s_alive; }
    static bool isTracked(const FontObject *font)
    {
        return dynamic_cast<const TrackedFontObject *>(font) != nullptr;
    }

private:
    static inline int s_alive = 0;
};
