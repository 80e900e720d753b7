#pragma once

#include <QStringList>

// lumetra4 backup [--to DIR]: a checked copy of the database into the backup folder.
int runBackupCommand(const QStringList &arguments);
// lumetra4 backups: the copies in the backup folder.
int runBackupsCommand(const QStringList &arguments);
// lumetra4 restore FILE: puts a backup in the database's place.
int runRestoreCommand(const QStringList &arguments);
