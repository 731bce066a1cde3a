/*
 * Asks Qt's system locale for its decimal point, as UTF-8 text.
 */
#include "system/decimal_separator.h"

#include <QLocale>

std::string SystemDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }
