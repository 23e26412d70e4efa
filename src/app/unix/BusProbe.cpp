#include "BusProbe.h"

#include <dbus/dbus.h>

namespace {

constexpr char A11yService[] = "org.a11y.Bus";
constexpr char A11yPath[] = "/org/a11y/bus";

// A private connection to the bus at `address`, registered on it; null if refused.
DBusConnection *registeredConnection(const std::string &address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_connection_open_private(address.c_str(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, false);
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return connection;
}

void closeConnection(DBusConnection *connection)
{
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

// The reply to a call on the accessibility service, with a property's name as its arguments
// when one is given; null if refused.
DBusMessage *askA11yService(DBusConnection *connection, const char *interface, const char *method,
                            const char *propertyInterface = nullptr, const char *property = nullptr)
{
    DBusMessage *message = dbus_message_new_method_call(A11yService, A11yPath, interface, method);
    if (!message)
        return nullptr;
    if (property)
        dbus_message_append_args(message, DBUS_TYPE_STRING, &propertyInterface, DBUS_TYPE_STRING,
                                 &property, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(
        connection, message, DBUS_TIMEOUT_USE_DEFAULT, &error);
    dbus_message_unref(message);
    dbus_error_free(&error);
    return reply;
}

// A boolean property of the service's status; false if refused.
bool statusFlag(DBusConnection *connection, const char *name, bool &answered)
{
    DBusMessage *reply =
        askA11yService(connection, DBUS_INTERFACE_PROPERTIES, "Get", "org.a11y.Status", name);
    answered = reply != nullptr;
    bool flag = false;
    DBusMessageIter iter, variant;
    if (reply && dbus_message_iter_init(reply, &iter) &&
        dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&iter, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t value = false;
            dbus_message_iter_get_basic(&variant, &value);
            flag = value;
        }
    }
    if (reply)
        dbus_message_unref(reply);
    return flag;
}

std::string a11yBusAddress(DBusConnection *connection)
{
    DBusMessage *reply = askA11yService(connection, A11yService, "GetAddress");
    if (!reply)
        return {};
    const char *address = nullptr;
    DBusError error;
    dbus_error_init(&error);
    std::string result;
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        result = address;
    dbus_error_free(&error);
    dbus_message_unref(reply);
    return result;
}

TBusAnswer answerOf(DBusConnection *connection)
{
    return connection ? TBusAnswer::Answered : TBusAnswer::Refused;
}

using TTell = TProbeChild<TBusFindings>::TTell;

// Whether the bus in AT_SPI_BUS_ADDRESS takes a connection.
void askAtSpiBus(const std::string &address, TBusFindings found, const TTell &tell)
{
    DBusConnection *connection = registeredConnection(address);
    found.atSpiBus = answerOf(connection);
    tell(found);
    if (connection)
        closeConnection(connection);
}

// The questions Qt's bridge asks through the session bus, in its order.
void askSessionBus(const std::string &address, bool alwaysOn, TBusFindings found, const TTell &tell)
{
    DBusConnection *session = registeredConnection(address);
    found.sessionBus = answerOf(session);
    tell(found);
    if (!session)
        return;
    DBusError error;
    dbus_error_init(&error);
    const bool owned = dbus_bus_name_has_owner(session, A11yService, &error);
    const bool refused = dbus_error_is_set(&error);
    dbus_error_free(&error);
    if (!owned) {
        found.a11yService = refused ? TBusAnswer::Refused : TBusAnswer::None;
        tell(found);
        return closeConnection(session);
    }
    bool on = alwaysOn, answered = true;
    if (!on)
        on = statusFlag(session, "ScreenReaderEnabled", answered);
    if (!on && answered)
        on = statusFlag(session, "IsEnabled", answered);
    std::string a11yAddress;
    if (on && answered)
        a11yAddress = WithoutLaunchers(a11yBusAddress(session));
    closeConnection(session);
    found.a11yOn = on;
    found.a11yService =
        !answered || (on && a11yAddress.empty()) ? TBusAnswer::Refused : TBusAnswer::Answered;
    tell(found);
    if (!on || a11yAddress.empty())
        return;
    DBusConnection *a11yBus = registeredConnection(a11yAddress);
    found.a11yBus = answerOf(a11yBus);
    tell(found);
    if (a11yBus)
        closeConnection(a11yBus);
}

} // namespace

TBusProbe::TBusProbe(const std::string &atSpiAddress, const std::string &sessionAddress,
                     bool alwaysOn)
{
    // Until a question is answered, it has not been.
    m_unanswered.atSpiBus = atSpiAddress.empty() ? TBusAnswer::None : TBusAnswer::Silent;
    m_unanswered.sessionBus = sessionAddress.empty() ? TBusAnswer::None : TBusAnswer::Silent;
    m_unanswered.a11yService = TBusAnswer::Silent;
    m_unanswered.a11yBus = TBusAnswer::Silent;
    if (!atSpiAddress.empty())
        m_atSpiBus.emplace(
            [&](const TTell &tell) { askAtSpiBus(atSpiAddress, m_unanswered, tell); });
    if (!sessionAddress.empty())
        m_sessionBus.emplace([&](const TTell &tell) {
            askSessionBus(sessionAddress, alwaysOn, m_unanswered, tell);
        });
}

TBusFindings TBusProbe::FindingsBy(std::chrono::steady_clock::time_point deadline)
{
    // Both have been asking since they started: each is read up to the same deadline.
    TBusFindings findings = m_unanswered;
    if (m_sessionBus)
        findings = m_sessionBus->LastAnswerBy(deadline).value_or(m_unanswered);
    if (m_atSpiBus)
        findings.atSpiBus = m_atSpiBus->LastAnswerBy(deadline).value_or(m_unanswered).atSpiBus;
    return findings;
}
