/*
 * Converts between a ServerAddress and the dialog's text fields: from fills the fields with an
 * empty password, problem names the first empty or invalid field among host, port and database,
 * and address trims the fields into a ServerAddress but keeps the password as typed.
 */
#include "options/ServerFields.h"

#include "text/StringTable.h"

namespace {

constexpr int highestPort = 65535;

int portNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Non-numbers and values outside 1..65535 give 0, so "70000" or "abc" yield 0, which problem
    // reports as an invalid port.
    return ok && number >= 1 && number <= highestPort ? number : 0;
}

} // namespace

ServerFields ServerFields::from(const std::optional<ServerAddress> &address)
{
    const ServerAddress shown = address.value_or(ServerAddress{});
    return {shown.host, QString::number(shown.port), shown.database, shown.user, {}};
}

QString ServerFields::problem() const
{
    if (host.trimmed().isEmpty())
        return resString(TextId::ErrorServerHostMissing);
    if (!portNumber(port))
        return resString(TextId::ErrorServerPortInvalid);
    if (database.trimmed().isEmpty())
        return resString(TextId::ErrorServerDatabaseNameMissing);
    return {};
}

ServerAddress ServerFields::address() const
{
    ServerAddress result;
    result.host = host.trimmed();
    result.port = portNumber(port);
    result.database = database.trimmed();
    result.user = user.trimmed();
    result.password = password;
    return result;
}
