#pragma once

#include "LaidOutText.h"
#include "TextInk.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

// Lays texts out off the caller's thread, ahead of the frames that draw them, and keeps the
// last layout, so that a frame only waits for what is not done yet and the thread that shows
// the picture keeps answering meanwhile.
//
// Each text is laid out on a thread of its own that lays out nothing else, and its ink read
// from that one layout. Qt's text classes are
// reentrant and its font caches belong to the thread that fills them (and fresh ones give the
// picture of the text alone, see LaidOutText.cpp), so the fonts, layouts and outlines
// never leave that thread: all it hands over are paths and a size. The texts are laid out one
// after another, the newest text waiting replacing an older one still waiting.
class InkAhead {
public:
    InkAhead();
    ~InkAhead();
    InkAhead(const InkAhead &) = delete;
    InkAhead &operator=(const InkAhead &) = delete;

    /* Starts laying out the key's text, and with a reach, reading its ink within it; returns at
       once. A text still waiting for the worker is replaced by the newer one. */
    void prepare(const InkKey &key, std::optional<qreal> reach = std::nullopt);
    /* The ink if it is made, else null. */
    std::shared_ptr<const TextInk> find(const InkKey &key, qreal reach) const;
    /* The ink, made first if need be; blocks until it is. */
    std::shared_ptr<const TextInk> wait(const InkKey &key, qreal reach);
    /* The same, but gives up after `patience`, returning null. */
    std::shared_ptr<const TextInk> waitFor(const InkKey &key, qreal reach,
                                           std::chrono::milliseconds patience);
    /* Makes the ink and calls `ready` on this object's thread once it is made, unless
       `context` is gone by then. Replaces what was to be called for `context` before. */
    void whenReady(const InkKey &key, qreal reach, QObject *context, std::function<void()> ready);
    /* Drops what was to be called for `context`. */
    void forget(const QObject *context);
    /* Whether something is to be called for `context`. */
    bool waiting(const QObject *context) const;

private:
    struct Job {
        InkKey key;
        qreal reach;
    };
    struct Made {
        InkKey key;
        qreal reach;
        std::shared_ptr<const TextInk> ink;
    };
    struct Waiter {
        Job job;
        QPointer<QObject> context;
        std::function<void()> ready;
    };

    void drive();
    void serve(const InkKey &key);
    void startWorker();
    void queueInk(const Job &job);
    std::shared_ptr<const TextInk> findLocked(const InkKey &key, qreal reach) const;
    void callReadyWaiters();

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_stop = false;
    std::optional<InkKey> m_layoutJob;
    std::deque<Job> m_inkJobs;
    std::list<Made> m_made; // newest first
    // Only on the owner's thread.
    std::vector<Waiter> m_waiters;
    QObject m_notifier;
    std::unique_ptr<QThread> m_thread;
};
