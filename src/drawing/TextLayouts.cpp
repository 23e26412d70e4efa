#include "TextLayouts.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

std::unique_ptr<const LaidOutText> LayOutText(const InkKey &key)
{
    return std::make_unique<const LaidOutText>(key);
}

struct TextLayouts::Jobs {
    struct Ink {
        InkKey key;
        qreal reach;
    };

    explicit Jobs(TextLayouts *owner, LayOut layOut)
        : owner(owner)
        , layOut(std::move(layOut))
    {
    }

    std::mutex mutex;
    std::condition_variable changed;
    TextLayouts *owner;            // null once the worker is gone: nothing is handed back then
    const LayOut layOut;           // called on the text threads, one at a time
    bool working = false;          // a thread is inside a layout step, which cannot be interrupted
    std::optional<InkKey> serving; // the text of the thread running now
    std::optional<InkKey> next;    // the newest other text to lay out, no ink asked for yet
    std::deque<Ink> inks;          // asked for, oldest first
};

namespace {

// Threads of destroyed workers that were laying out: each ends once its layout step is done.
class LeftThreads {
public:
    ~LeftThreads()
    {
        for (const auto &thread : m_threads)
            thread->wait();
    }

    void add(std::unique_ptr<QThread> thread)
    {
        std::lock_guard lock(m_mutex);
        dropFinished();
        m_threads.push_back(std::move(thread));
    }

    bool anyRunning()
    {
        std::lock_guard lock(m_mutex);
        dropFinished();
        return !m_threads.empty();
    }

private:
    void dropFinished()
    {
        std::erase_if(m_threads, [](const auto &thread) { return thread->isFinished(); });
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

LeftThreads &leftThreads()
{
    static LeftThreads threads;
    return threads;
}

} // namespace

// The body of a text's thread: lays `key`'s text out, then reads its ink for every reach asked
// for, until another text is wanted. What a step throws goes back in place of the ink.
void TextLayouts::layOutAndReadInks(Jobs &jobs, const InkKey &key)
{
    std::unique_lock lock(jobs.mutex);
    if (!jobs.owner)
        return;
    jobs.working = true;
    lock.unlock();
    std::unique_ptr<const LaidOutText> laidOut;
    std::exception_ptr layoutFailure;
    try {
        laidOut = jobs.layOut(key);
    } catch (...) {
        layoutFailure = std::current_exception();
    }
    lock.lock();
    jobs.working = false;
    for (;;) {
        jobs.changed.wait(lock, [&] { return !jobs.owner || !jobs.inks.empty() || jobs.next; });
        if (!jobs.owner)
            return;
        if (jobs.inks.empty() || !(jobs.inks.front().key == key)) {
            jobs.serving.reset();
            return; // the fonts and the layout go with this thread
        }
        const qreal reach = jobs.inks.front().reach;
        jobs.working = true;
        lock.unlock();
        std::shared_ptr<const TextInk> ink;
        std::exception_ptr failure = layoutFailure;
        if (!failure) {
            try {
                ink = std::make_shared<const TextInk>(laidOut->inkWithin(reach));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        jobs.working = false;
        jobs.inks.pop_front();
        // Posted under the lock, so that the worker cannot go meanwhile; a worker destroyed
        // before the event is delivered drops it.
        if (TextLayouts *owner = jobs.owner)
            QMetaObject::invokeMethod(
                owner,
                [owner, key, reach, ink = std::move(ink), failure] {
                    emit owner->inkReady(key, reach, ink, failure);
                },
                Qt::QueuedConnection);
    }
}

TextLayouts::TextLayouts(LayOut layOut, QObject *parent)
    : QObject(parent)
    , m_jobs(std::make_shared<Jobs>(this, std::move(layOut)))
{
}

TextLayouts::~TextLayouts()
{
    bool working = false;
    {
        std::lock_guard lock(m_jobs->mutex);
        m_jobs->owner = nullptr;
        working = m_jobs->working;
    }
    m_jobs->changed.notify_all();
    for (const auto &thread : m_finishing)
        thread->wait();
    if (!m_thread)
        return;
    if (working)
        leftThreads().add(std::move(m_thread));
    else
        m_thread->wait(); // it returns as soon as it sees the worker gone
}

bool TextLayouts::leftRunning()
{
    return leftThreads().anyRunning();
}

void TextLayouts::prepare(const InkKey &key, std::optional<qreal> reach)
{
    {
        std::lock_guard lock(m_jobs->mutex);
        if (reach) {
            const bool asked =
                std::any_of(m_jobs->inks.begin(), m_jobs->inks.end(), [&](const Jobs::Ink &ink) {
                    return ink.reach == *reach && ink.key == key;
                });
            if (!asked)
                m_jobs->inks.push_back({key, *reach});
        } else if (m_jobs->serving && *m_jobs->serving == key) {
            m_jobs->next.reset();
        } else {
            m_jobs->next = key;
        }
    }
    m_jobs->changed.notify_all();
    if (!m_thread)
        startNextText();
}

// Starts a thread for the text wanted first: that of the oldest ink asked for, else the newest
// text to lay out ahead.
void TextLayouts::startNextText()
{
    std::optional<InkKey> key;
    {
        std::lock_guard lock(m_jobs->mutex);
        key = m_jobs->inks.empty() ? m_jobs->next : std::optional(m_jobs->inks.front().key);
        if (key && m_jobs->next && *m_jobs->next == *key)
            m_jobs->next.reset();
        m_jobs->serving = key;
    }
    if (!key)
        return;
    m_thread.reset(QThread::create([jobs = m_jobs, key = *key] { layOutAndReadInks(*jobs, key); }));
    m_thread->setObjectName(QStringLiteral("text layout"));
    connect(m_thread.get(), &QThread::finished, this, &TextLayouts::threadFinished,
            Qt::QueuedConnection);
    m_thread->start();
}

// The thread has returned: another text is wanted, and its thread starts without waiting for
// Qt to finish the old one.
void TextLayouts::threadFinished()
{
    std::erase_if(m_finishing, [](const auto &thread) { return thread->isFinished(); });
    if (m_thread)
        m_finishing.push_back(std::move(m_thread));
    startNextText();
}
