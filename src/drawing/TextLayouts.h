#pragma once

#include "InkKey.h"
#include "LaidOutText.h"
#include "TextInk.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

/* Lays `key`'s text out whole: the first step of a layout thread, for every text. */
std::unique_ptr<const LaidOutText> LayOutText(const InkKey &key);

// Lays texts out off the window's thread and hands the ink asked for back by a queued signal.
//
// Each text is laid out on a fresh thread (QThread::create, no event loop, so no timer trims
// its caches) that lays out nothing else: Qt's font caches belong to the thread that fills
// them, and for a character no font lists Qt takes a glyph of any fallback font the thread has
// loaded, so only a thread that has loaded none gives the picture of the text alone. The
// fonts, the layout and the outlines stay on that thread; only paths and a size leave it. A
// text's thread keeps its layout for every reach asked for and ends when another text is
// wanted; the newest text waiting replaces an older one.
class TextLayouts : public QObject {
    Q_OBJECT
public:
    using LayOut = std::function<std::unique_ptr<const LaidOutText>(const InkKey &)>;

    /* `layOut` is the step that lays a text out, run on the text's own thread. */
    explicit TextLayouts(LayOut layOut = LayOutText, QObject *parent = nullptr);
    /* Never waits for a layout under way (a QTextLayout cannot be interrupted): its thread is
       left to end by itself, and hands nothing back. */
    ~TextLayouts() override;

    /* Starts laying out the key's text, and with a reach, reading its ink within it for
       inkReady; returns at once. */
    void prepare(const InkKey &key, std::optional<qreal> reach = std::nullopt);

    /* Whether a thread left by a destroyed worker is still laying out: Qt's fonts must outlive
       it. */
    static bool leftRunning();

signals:
    /* The ink asked for, emitted from this object's own event loop once the text's thread has
       made it; `failure` holds what laying out or reading it threw, the ink then null. */
    void inkReady(const InkKey &key, qreal reach, std::shared_ptr<const TextInk> ink,
                  std::exception_ptr failure);

private:
    struct Jobs;

    static void layOutAndReadInks(Jobs &jobs, const InkKey &key);
    void startNextText();
    void threadFinished();

    std::shared_ptr<Jobs> m_jobs; // shared with the threads, which may outlive this object
    std::unique_ptr<QThread> m_thread;
    // Threads that have returned and are finishing, which Qt does after their last signal.
    std::vector<std::unique_ptr<QThread>> m_finishing;
};
