/*
 * Reads and writes the user's INI settings anew in each call and holds no list in memory between
 * calls. Set-up paths are made absolute before they are compared or stored, so a file named once
 * relatively and once in full counts as one entry.
 */
#include "gui/remembered.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings Settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("trajectories"),
                     QStringLiteral("trajectories"));
}

const QString RecentKey = QStringLiteral("recent/setups");

}  // namespace

QStringList RecentSetups() { return Settings().value(RecentKey).toStringList(); }

void RememberSetup(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = RecentSetups();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > RecentSetupCount) recent.removeLast();
    Settings().setValue(RecentKey, recent);
}

void ForgetSetup(const QString& path)
{
    QStringList recent = RecentSetups();
    recent.removeAll(QFileInfo(path).absoluteFilePath());
    Settings().setValue(RecentKey, recent);
}

QString RememberedFolder(const QString& kind)
{
    const QString folder = Settings().value(QStringLiteral("folders/") + kind).toString();
    // The empty text needs its own test, since QDir takes it as the current folder, which exists.
    // A folder deleted since gives the home folder too.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

void RememberFolder(const QString& kind, const QString& fileInFolder)
{
    Settings().setValue(QStringLiteral("folders/") + kind, QFileInfo(fileInFolder).absolutePath());
}
