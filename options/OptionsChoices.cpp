/*
 * Copies the current settings and file locations into the fields the options dialog edits.
 */
#include "options/OptionsChoices.h"

#include "database/Backup.h"
#include "settings/FileLocations.h"

OptionsChoices OptionsChoices::from(const Settings &settings, const FileLocations &locations)
{
    OptionsChoices choices;
    choices.grafikSchnell = settings.grafikmodusSchnell;
    choices.pruefLoeschen = settings.deleteSyncedPruef;
    choices.portAuto = settings.autoCommPort;
    choices.portNr = settings.commPort;
    choices.infrarotPath = settings.infrarotPath;
    choices.timeOutText = QString::number(settings.timeOut);
    choices.dbFolderText = locations.dbFolder;
    // Any stored archive folder counts as ticked.
    choices.archiveInDbFolder = !locations.archiveFolder.isEmpty();
    // An empty backup folder shows as the default folder under the home folder, the same path the
    // applier compares against.
    choices.backupFolderText = locations.backupFolder.isEmpty()
                                   ? Backup::defaultFolder(locations.homeFolder())
                                   : locations.backupFolder;
    choices.useServer = locations.server.has_value();
    choices.server = ServerFields::from(locations.server);
    return choices;
}
