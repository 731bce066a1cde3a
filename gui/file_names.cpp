/*
 * Adds a default extension; an empty path, as from a cancelled dialog, stays empty.
 */
#include "gui/file_names.h"

#include <QFileInfo>

QString WithExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + extension;
}
