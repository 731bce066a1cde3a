// A record's rows as a NumPy structured array holds them, straight from
// the values: a field per named column of its table (text/record_table.h),
// in the table's order; whole numbers as int64 (int32 where the column
// holds 32 bits), Extended as np.longdouble, which is exactly the value,
// and NaN where the CSV writes "—" for a value that cannot be formed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "text/record_table.h"

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(Extended), "rows are stored as NumPy aligns them");

// Packed: the fields back to back, as the analysis tables have always
// been; Aligned: each field at its alignment, as a C struct, as the state
// rows have always been.
enum class TRowLayout { Packed, Aligned };

struct TTypedField {
    std::string Name;
    std::string Format;  // NumPy's: "<i8", "<i4", "<f16", "<f8"
    std::size_t Offset;
};

struct TTypedRows {
    std::vector<TTypedField> Fields;
    std::size_t ItemSize = 0;
    std::size_t Count = 0;
    std::vector<std::byte> Bytes;  // Count rows of ItemSize bytes
};

template <class Record>
class TTypedRecords : public TRecordOut<Record> {
public:
    // Throws std::logic_error for a column that no NumPy number holds.
    TTypedRecords(TRecordTable<Record> table, TRowLayout layout, TOptionalColumns optional = TOptionalColumns::Left);

    void Write(const Record& record) override;
    const TTypedRows& Rows() const { return rows_; }
    // Room for `rows` rows, made once rather than copied as the rows grow.
    // Throws std::bad_alloc or std::length_error when it cannot be had.
    void Reserve(std::size_t rows) { rows_.Bytes.reserve(rows * rows_.ItemSize); }
    // The rows handed over, so that they are never held twice; none are
    // left, and rows written after go on from none.
    TTypedRows Take();

private:
    TRecordTable<Record> table_;
    TOptionalColumns optional_;
    TTypedRows rows_;
};

template <class Record>
TTypedRecords<Record>::TTypedRecords(TRecordTable<Record> table, TRowLayout layout, TOptionalColumns optional)
    : table_(table), optional_(optional)
{
    std::size_t end = 0, alignment = 1;
    for (const TColumn<Record>& c : table_) {
        if (!IsWritten(c, optional_)) continue;
        std::string format;
        std::size_t size = 0;
        switch (c.Value.Kind()) {
        case TColumnKind::Whole:
            format = c.Value.Narrow() ? "<i4" : "<i8";
            size = c.Value.Narrow() ? 4 : 8;
            break;
        case TColumnKind::Extended:
            format = "<f16";
            size = sizeof(Extended);
            break;
        case TColumnKind::Double:
            format = "<f8";
            size = sizeof(double);
            break;
        default: throw std::logic_error(std::string("no NumPy number holds the column ") + c.Name);
        }
        if (layout == TRowLayout::Aligned) end = ((end + size - 1) / size) * size;
        alignment = std::max(alignment, size);
        rows_.Fields.push_back({c.Name, format, end});
        end += size;
    }
    if (layout == TRowLayout::Aligned) end = ((end + alignment - 1) / alignment) * alignment;
    rows_.ItemSize = end;
}

template <class Record>
TTypedRows TTypedRecords<Record>::Take()
{
    TTypedRows taken{rows_.Fields, rows_.ItemSize, rows_.Count, std::move(rows_.Bytes)};
    rows_.Bytes = {};
    rows_.Count = 0;
    return taken;
}

template <class Record>
void TTypedRecords<Record>::Write(const Record& record)
{
    const std::size_t start = rows_.Bytes.size();
    rows_.Bytes.resize(start + rows_.ItemSize);
    std::byte* row = rows_.Bytes.data() + start;
    std::size_t field = 0;
    for (const TColumn<Record>& c : table_) {
        if (!IsWritten(c, optional_)) continue;
        std::byte* at = row + rows_.Fields[field++].Offset;
        c.Value.Visit(record, [at](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Extended>) {
                const Extended shown = IsFormed(v) ? v : Absent;
                std::memcpy(at, &shown, 10);  // the 80 bits; the rest stays 0
            } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
                std::memcpy(at, &v, sizeof v);
            }
        });
    }
    ++rows_.Count;
}
