#pragma once

#include <QStringList>

class FileLocations;

// What a user reads out in a support call: the versions of the program and of Qt, the system,
// where the database and the settings are, and the libraries shipped with their licences.
namespace SupportInfo {

// One line each, in the running language; busLibrary names the bus library and its version,
// empty when none could be loaded.
QStringList lines(const FileLocations &locations, const QString &busLibrary);

} // namespace SupportInfo
