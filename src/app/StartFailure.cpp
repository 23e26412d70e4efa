#include "StartFailure.h"

#include "ProgramName.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    const char *file; // Qt's context strings are literals
    int line;
    const char *function;
    const char *category;
    QString text;
};

std::mutex heldMutex;
std::vector<THeldMessage> held;
QtMessageHandler passOn = nullptr;

void replayHeld()
{
    for (const THeldMessage &message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        if (passOn) // Qt hands over its default handler, never null
            passOn(message.type, context, message.text);
    }
    held.clear();
}

// The window system named and what its plugin said last, or else what Qt said of loading it.
std::string failureLine()
{
    std::string line = "cannot start the window system";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        line += ' ' + Echoed(platform.toStdString());
    const THeldMessage *plugin = nullptr, *loading = nullptr;
    for (const THeldMessage &message : held) {
        const QByteArrayView category(message.category ? message.category : "");
        if (category == "qt.qpa.plugin")
            loading = &message;
        else if (category.startsWith("qt.qpa"))
            plugin = &message;
    }
    if (const THeldMessage *said = plugin ? plugin : loading)
        line += ": " + Cut(said->text.toStdString());
    return line;
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg &&
        text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, failureLine().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
    if (type == QtFatalMsg)
        replayHeld(); // any other fatal stays Qt's
}

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string Cut(std::string_view text)
{
    std::size_t end = text.size();
    if (end > EchoLimit) {
        end = EchoLimit;
        while (end > 0 && isUtf8Continuation(text[end]))
            --end;
    }
    std::string cut;
    for (const char byte : text.substr(0, end)) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) {
            char escape[sizeof "\\xFF"];
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
            cut += escape;
        } else {
            cut += byte;
        }
    }
    if (end < text.size())
        cut += "...";
    return cut;
}

std::string Echoed(std::string_view value)
{
    return '"' + Cut(value) + '"';
}

TWindowSystemStart::TWindowSystemStart()
{
    passOn = qInstallMessageHandler(holdMessage);
}

TWindowSystemStart::~TWindowSystemStart()
{
    const std::lock_guard lock(heldMutex);
    qInstallMessageHandler(passOn);
    replayHeld();
}
