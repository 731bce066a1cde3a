// Field descriptors: for each record the program keeps in its run states,
// one table of its stored fields, each a name and a member pointer. The
// writer, the reader, the page that documents the format and the tests all
// go through the same table, so that no field is listed twice.
//
// A member of type Extended, double, a whole number, bool or std::string
// is one line (TStoredLines). The program numbers its bodies from 1, so a
// per-body array std::array<T, N> stores entries 1..bodies as NAME.K, and a
// pair table std::array<std::array<T, N>, N> its entries [lo][hi] with
// 1 <= lo < hi <= bodies as NAME.LO.HI; `bodies` is given by the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/stored_lines.h"

template <class Record>
struct TStoredField {
    std::string_view Name;
    void (*Write)(TStoredLines& out, const std::string& name, const Record& record, int bodies);
    void (*Read)(TStoredLineReader& in, const std::string& name, Record& record, int bodies);
    // How the name is indexed, for the format's documentation.
    std::string_view Index;
};

namespace stored_detail {

inline void Store(TStoredLines& out, const std::string& name, Extended v, int) { out.ExtendedValue(name, v); }
inline void Store(TStoredLines& out, const std::string& name, double v, int) { out.DoubleValue(name, v); }
inline void Store(TStoredLines& out, const std::string& name, bool v, int) { out.Flag(name, v); }
inline void Store(TStoredLines& out, const std::string& name, const std::string& v, int) { out.Text(name, v); }
template <class Whole>
    requires std::is_integral_v<Whole>
void Store(TStoredLines& out, const std::string& name, Whole v, int)
{
    out.Integer(name, static_cast<std::int64_t>(v));
}
template <class T, std::size_t N>
void Store(TStoredLines& out, const std::string& name, const std::array<T, N>& a, int bodies)
{
    for (int k = 1; k <= bodies && k < static_cast<int>(N); ++k) Store(out, name + "." + std::to_string(k), a[k], 0);
}
template <class T, std::size_t N>
void Store(TStoredLines& out, const std::string& name, const std::array<std::array<T, N>, N>& a, int bodies)
{
    for (int lo = 1; lo <= bodies && lo < static_cast<int>(N); ++lo)
        for (int hi = lo + 1; hi <= bodies && hi < static_cast<int>(N); ++hi)
            Store(out, name + "." + std::to_string(lo) + "." + std::to_string(hi), a[lo][hi], 0);
}

inline void Load(TStoredLineReader& in, const std::string& name, Extended& v, int) { v = in.ExtendedValue(name); }
inline void Load(TStoredLineReader& in, const std::string& name, double& v, int) { v = in.DoubleValue(name); }
inline void Load(TStoredLineReader& in, const std::string& name, bool& v, int) { v = in.Flag(name); }
inline void Load(TStoredLineReader& in, const std::string& name, std::string& v, int) { v = in.Text(name); }
template <class Whole>
    requires std::is_integral_v<Whole>
void Load(TStoredLineReader& in, const std::string& name, Whole& v, int)
{
    using Limits = std::numeric_limits<Whole>;
    v = static_cast<Whole>(in.Integer(name, static_cast<std::int64_t>(Limits::min()),
                                      static_cast<std::int64_t>(std::min<std::uint64_t>(Limits::max(), INT64_MAX))));
}
template <class T, std::size_t N>
void Load(TStoredLineReader& in, const std::string& name, std::array<T, N>& a, int bodies)
{
    for (int k = 1; k <= bodies && k < static_cast<int>(N); ++k) Load(in, name + "." + std::to_string(k), a[k], 0);
}
template <class T, std::size_t N>
void Load(TStoredLineReader& in, const std::string& name, std::array<std::array<T, N>, N>& a, int bodies)
{
    for (int lo = 1; lo <= bodies && lo < static_cast<int>(N); ++lo)
        for (int hi = lo + 1; hi <= bodies && hi < static_cast<int>(N); ++hi)
            Load(in, name + "." + std::to_string(lo) + "." + std::to_string(hi), a[lo][hi], 0);
}

template <class T>
constexpr std::string_view IndexOf()
{
    return "";
}
template <class T>
    requires requires { std::tuple_size<T>::value; }
constexpr std::string_view IndexOf()
{
    if constexpr (requires { std::tuple_size<typename T::value_type>::value; }) return ".LO.HI";
    else return ".K";
}

template <class Member>
struct TMemberOf;
template <class Class, class Type>
struct TMemberOf<Type Class::*> {
    using Record = Class;
    using Value = Type;
};

}  // namespace stored_detail

// The descriptor of the member `Member`, stored under `name`.
template <auto Member>
constexpr TStoredField<typename stored_detail::TMemberOf<decltype(Member)>::Record> Stored(std::string_view name)
{
    using Record = typename stored_detail::TMemberOf<decltype(Member)>::Record;
    using Value = typename stored_detail::TMemberOf<decltype(Member)>::Value;
    return {name,
            [](TStoredLines& out, const std::string& n, const Record& r, int bodies) {
                stored_detail::Store(out, n, r.*Member, bodies);
            },
            [](TStoredLineReader& in, const std::string& n, Record& r, int bodies) {
                stored_detail::Load(in, n, r.*Member, bodies);
            },
            stored_detail::IndexOf<Value>()};
}

// A field that an earlier version of the format had and this one no
// longer keeps: its line, a Value, is read in a file of that version and
// set aside. Only readers' tables hold it; it is never written.
template <class Record, class Value>
constexpr TStoredField<Record> SetAside(std::string_view name)
{
    return {name, nullptr,
            [](TStoredLineReader& in, const std::string& n, Record&, int bodies) {
                Value v{};
                stored_detail::Load(in, n, v, bodies);
            },
            stored_detail::IndexOf<Value>()};
}

// Every field of the table (any range of TStoredField<Record>), named
// PREFIX + its name.
template <class Record, class Table>
void WriteStoredFields(TStoredLines& out, std::string_view prefix, const Record& record, const Table& fields,
                       int bodies = 0)
{
    for (const TStoredField<Record>& f : fields)
        f.Write(out, std::string(prefix) + std::string(f.Name), record, bodies);
}

template <class Record, class Table>
void ReadStoredFields(TStoredLineReader& in, std::string_view prefix, Record& record, const Table& fields,
                      int bodies = 0)
{
    for (const TStoredField<Record>& f : fields) f.Read(in, std::string(prefix) + std::string(f.Name), record, bodies);
}
