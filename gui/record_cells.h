// A record's values as the analysis windows show them (its columns in
// text/record_table.h): whole numbers in digits, Extended as the read-out
// writes them with the run's separator, "—" for a value that cannot be
// formed, texts as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "text/record_table.h"

QString ShownValue(std::int64_t v, const std::string& separator);
QString ShownValue(std::int32_t v, const std::string& separator);
QString ShownValue(Extended v, const std::string& separator);
QString ShownValue(double v, const std::string& separator);
QString ShownValue(bool v, const std::string& separator);
QString ShownValue(const std::string& v, const std::string& separator);
QString ShownValue(const std::optional<std::int64_t>& v, const std::string& separator);
QString ShownValue(const TJsonText& v, const std::string& separator);

template <class Record>
QString CellText(const TColumn<Record>& column, const Record& record, const std::string& separator)
{
    return column.Value.Visit(record, [&](const auto& v) { return ShownValue(v, separator); });
}

template <class Record>
QStringList LabelsOf(const std::vector<const TColumn<Record>*>& columns)
{
    QStringList labels;
    for (const TColumn<Record>* c : columns) labels << QString::fromUtf8(c->Label);
    return labels;
}
