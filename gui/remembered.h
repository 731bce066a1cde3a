// What the program remembers between sessions, in the user's settings
// (an INI file under the user's configuration folder, "trajectories"):
// the set-up files opened or saved last, most recent first, and the
// folder last used for each kind of file.
#pragma once

#include <QString>
#include <QStringList>

constexpr int RecentSetupCount = 8;

QStringList RecentSetups();
// Puts the file first in the list, once, and drops the oldest beyond
// RecentSetupCount.
void RememberSetup(const QString& path);
void ForgetSetup(const QString& path);

// "setups" or "pictures"; the user's home folder when none is remembered.
QString RememberedFolder(const QString& kind);
void RememberFolder(const QString& kind, const QString& fileInFolder);
