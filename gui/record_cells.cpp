/*
 * Forms a cell's text by overload on the type of the value. The separator matters only to Extended
 * and double, which go through AnalysisNumber; the other overloads take it so that CellText can
 * call them all alike.
 */
#include "gui/record_cells.h"

#include "gui/number_cells.h"

QString ShownValue(std::int64_t v, const std::string&) { return QString::number(v); }
QString ShownValue(std::int32_t v, const std::string&) { return QString::number(v); }
QString ShownValue(Extended v, const std::string& separator) { return AnalysisNumber(v, separator); }
QString ShownValue(double v, const std::string& separator) { return AnalysisNumber(v, separator); }
QString ShownValue(bool v, const std::string&) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString ShownValue(const std::string& v, const std::string&) { return QString::fromStdString(v); }
QString ShownValue(const std::optional<std::int64_t>& v, const std::string&)
{
    // Only an empty optional gives the dash: a held 0 is shown as "0".
    return v ? QString::number(*v) : QStringLiteral("—");
}
QString ShownValue(const TJsonText& v, const std::string&) { return QString::fromStdString(v.Text); }
