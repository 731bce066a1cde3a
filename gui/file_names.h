// The one rule for the names of files the program saves: a name without an
// extension gets the kind's own ("set-up" gets ".json"); a name with one
// keeps it.
#pragma once

#include <QString>

QString WithExtension(const QString& path, const QString& extension);
