#pragma once

#include "settings/ServerAddress.h"

#include <QString>

#include <optional>

// The database server as the options dialog's fields hold it, typed but not yet checked.
struct ServerFields
{
    QString host;
    QString port;
    QString database;
    QString user;
    // Only what was typed in this dialog; never written to the settings file.
    QString password;

    // The fields showing address; only the usual port when there is none.
    static ServerFields from(const std::optional<ServerAddress> &address);

    // Why the fields name no server, for the user; empty when they name one.
    QString problem() const;
    // The server the fields name, password included; for fields without a problem.
    ServerAddress address() const;

    bool operator==(const ServerFields &other) const = default;
};
