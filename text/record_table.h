// Each record the program writes (state rows, diagnostics, pairs,
// precession, events, the summary) is declared once, as a table of its
// columns: its CSV header and rows, its JSON objects, the runner's --help,
// the windows' labels, cells and curves and the Python module's arrays are
// all made from the table. Adding a column is one row in its record's table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "numeric/extended.h"

// A value written as JSON as it stands: an object of the summary.
struct TJsonText {
    std::string Text;
};

// What a column holds: its value's type, which its accessor returns, so
// that the compiler holds every accessor to its column's kind.
template <class Record>
using TColumnAccessor =
    std::variant<std::int64_t (*)(const Record&), std::int32_t (*)(const Record&), Extended (*)(const Record&),
                 double (*)(const Record&), bool (*)(const Record&), std::string (*)(const Record&),
                 std::optional<std::int64_t> (*)(const Record&), TJsonText (*)(const Record&)>;

enum class TColumnKind { Whole, Extended, Double, Flag, Text, OptionalWhole, Json };

template <class Record>
class TColumnValue {
public:
    // A lambda without captures taking the record; its return type is the
    // column's kind (std::int64_t or std::int32_t for a whole number).
    template <class F>
    constexpr TColumnValue(F accessor) : get_(+accessor)
    {}

    // Calls `use` with the column's value for the record, in its own type.
    template <class Use>
    decltype(auto) Visit(const Record& record, Use use) const
    {
        return std::visit([&](auto get) { return use(get(record)); }, get_);
    }
    TColumnKind Kind() const;
    // A whole number that Python holds in 32 bits, as the state rows' body.
    bool Narrow() const { return std::holds_alternative<std::int32_t (*)(const Record&)>(get_); }

private:
    TColumnAccessor<Record> get_;
};

// A curve of the Time series window: the column's value over t.
struct TCurve {
    const char* Name = nullptr;  // none without; a pair's curve adds " i-j"
    bool Logarithmic = false;    // its magnitude, on the logarithmic axis
    int Place = 0;               // where the window lists it among the record's curves
};

template <class Record>
struct TColumn {
    // In the CSV header, as the JSON key and as the Python arrays' field;
    // nullptr for a column that only the windows show.
    const char* Name;
    // The windows' header or label; nullptr for one they do not show.
    const char* Label;
    // In the units of the set-ups, G = 1: "L", "T", "M L/T", "°"; "1" for a
    // ratio, "" for a count or a text.
    const char* Unit;
    const char* Meaning;  // one line
    TColumnValue<Record> Value;
    bool Optional = false;     // written only where an option asks for it (--meter-error)
    bool BreakBefore = false;  // starts a line where the record is written on several (the summary)
    // Where the windows show it among the record's columns, where that is
    // not the table's order; columns of the same place keep that order.
    int WindowPlace = 0;
    TCurve Curve = {};
};

template <class Record>
using TRecordTable = std::span<const TColumn<Record>>;

// Whether a record is written with its optional columns.
enum class TOptionalColumns { Left, Written };

// Where the rows of a record go: a file that writes them as text, or a
// front end that keeps their values (the Python module).
template <class Record>
class TRecordOut {
public:
    virtual ~TRecordOut() = default;
    virtual void Write(const Record& record) = 0;
};

// The texts of one value. CSV: whole numbers in decimal digits, Extended
// with 21 significant digits and a full stop, which read back to the same
// value, "—" for a value that cannot be formed. JSON: the same numbers,
// null for a value that cannot be formed and, beyond the range of a double,
// the digits as a string; texts quoted. A double is a measurement of the
// machine (wall time), written to the microsecond.
std::string CsvNumber(Extended v);
std::string JsonNumber(Extended v);
std::string CsvCell(std::int64_t v);
std::string CsvCell(std::int32_t v);
std::string CsvCell(Extended v);
std::string CsvCell(double v);
std::string CsvCell(bool v);
std::string CsvCell(const std::string& v);
std::string CsvCell(const std::optional<std::int64_t>& v);
std::string CsvCell(const TJsonText& v);
std::string JsonCell(std::int64_t v);
std::string JsonCell(std::int32_t v);
std::string JsonCell(Extended v);
std::string JsonCell(double v);
std::string JsonCell(bool v);
std::string JsonCell(const std::string& v);
std::string JsonCell(const std::optional<std::int64_t>& v);
std::string JsonCell(const TJsonText& v);

template <class Record>
TColumnKind TColumnValue<Record>::Kind() const
{
    constexpr TColumnKind kinds[] = {TColumnKind::Whole,         TColumnKind::Whole, TColumnKind::Extended,
                                     TColumnKind::Double,        TColumnKind::Flag,  TColumnKind::Text,
                                     TColumnKind::OptionalWhole, TColumnKind::Json};
    return kinds[get_.index()];
}

template <class Record>
bool IsWritten(const TColumn<Record>& column, TOptionalColumns optional)
{
    return column.Name && (!column.Optional || optional == TOptionalColumns::Written);
}

// "pass,t,E,…": the names of the written columns, as the CSV header, --help
// and the documentation list them.
template <class Record>
std::string ColumnList(TRecordTable<Record> table, TOptionalColumns optional = TOptionalColumns::Left)
{
    std::string list;
    for (const TColumn<Record>& c : table)
        if (IsWritten(c, optional)) list += (list.empty() ? "" : ",") + std::string(c.Name);
    return list;
}

// The names of the optional columns: what an option adds.
template <class Record>
std::string OptionalColumnList(TRecordTable<Record> table)
{
    std::string list;
    for (const TColumn<Record>& c : table)
        if (c.Name && c.Optional) list += (list.empty() ? "" : ",") + std::string(c.Name);
    return list;
}

template <class Record>
std::string CsvHeader(TRecordTable<Record> table, TOptionalColumns optional = TOptionalColumns::Left)
{
    return ColumnList(table, optional) + "\n";
}

template <class Record>
std::string CsvRow(TRecordTable<Record> table, const Record& record, TOptionalColumns optional = TOptionalColumns::Left)
{
    std::string row;
    row.reserve(32 * table.size());
    bool first = true;
    for (const TColumn<Record>& c : table) {
        if (!IsWritten(c, optional)) continue;
        if (!first) row += ',';
        first = false;
        row += c.Value.Visit(record, [](const auto& v) { return CsvCell(v); });
    }
    return row + "\n";
}

// {"name":value,…} on one line; on several, a line for each column that
// breaks before (a line feed and a blank).
enum class TJsonLines { One, Several };
template <class Record>
std::string JsonObject(TRecordTable<Record> table, const Record& record, TJsonLines lines = TJsonLines::One,
                       TOptionalColumns optional = TOptionalColumns::Left)
{
    std::string object = "{";
    for (const TColumn<Record>& c : table) {
        if (!IsWritten(c, optional)) continue;
        if (object.size() > 1) object += lines == TJsonLines::Several && c.BreakBefore ? ",\n " : ",";
        object += "\"" + std::string(c.Name) + "\":" + c.Value.Visit(record, [](const auto& v) { return JsonCell(v); });
    }
    return object + "}";
}

// `{"t":…,"type":"…",…}`: the shape of the record's JSON objects, for
// --help and the documentation.
template <class Record>
std::string JsonShape(TRecordTable<Record> table)
{
    std::string shape = "{";
    for (const TColumn<Record>& c : table) {
        if (!IsWritten(c, TOptionalColumns::Left)) continue;
        if (shape.size() > 1) shape += ",";
        shape += "\"" + std::string(c.Name) + "\":" + (c.Value.Kind() == TColumnKind::Text ? "\"…\"" : "…");
    }
    return shape + "}";
}

// The value as a number, as a curve draws it; a text or an object is
// Absent.
template <class Record>
Extended NumericValue(const TColumn<Record>& column, const Record& record)
{
    return column.Value.Visit(record, [](const auto& v) -> Extended {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) return static_cast<Extended>(v);
        else return Absent;
    });
}

// The columns the windows show, in their order.
template <class Record>
std::vector<const TColumn<Record>*> ShownColumns(TRecordTable<Record> table,
                                                 TOptionalColumns optional = TOptionalColumns::Left)
{
    std::vector<const TColumn<Record>*> shown;
    for (const TColumn<Record>& c : table)
        if (c.Label && (!c.Optional || optional == TOptionalColumns::Written)) shown.push_back(&c);
    std::stable_sort(shown.begin(), shown.end(), [](auto a, auto b) { return a->WindowPlace < b->WindowPlace; });
    return shown;
}

// The columns the Time series window draws, in the order it lists them.
template <class Record>
std::vector<const TColumn<Record>*> CurveColumns(TRecordTable<Record> table,
                                                 TOptionalColumns optional = TOptionalColumns::Left)
{
    std::vector<const TColumn<Record>*> curves;
    for (const TColumn<Record>& c : table)
        if (c.Curve.Name && (!c.Optional || optional == TOptionalColumns::Written)) curves.push_back(&c);
    std::stable_sort(curves.begin(), curves.end(), [](auto a, auto b) { return a->Curve.Place < b->Curve.Place; });
    return curves;
}
