#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

// While it lives, Qt's notes on fonts without OpenType tables for a script are dropped: for
// the scripts whose fonts all lack them Qt takes its box font, which is what some rows want.
class OpenTypeNotesDropped {
public:
    OpenTypeNotesDropped() { s_previous = qInstallMessageHandler(filter); }
    ~OpenTypeNotesDropped() { qInstallMessageHandler(s_previous); }
    OpenTypeNotesDropped(const OpenTypeNotesDropped &) = delete;
    OpenTypeNotesDropped &operator=(const OpenTypeNotesDropped &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!message.contains(QLatin1String("OpenType support missing")))
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};
