#pragma once

#include <ostream>
#include <string>
#include <tuple>

// What every table of cases shares: a row is a struct whose field `name` says which row
// it is, unique in its table.

// Names each test of a parameterised table after its row, so that a failure says which
// row it was: INSTANTIATE_TEST_SUITE_P(Table, TSuite, testing::ValuesIn(Rows), RowName).
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };

// Names each test of a table crossed with another after both its rows:
// INSTANTIATE_TEST_SUITE_P(Table, TSuite, testing::Combine(testing::ValuesIn(Rows),
// testing::ValuesIn(OtherRows)), CrossedRowName) gives "<row>_<other row>".
inline constexpr auto CrossedRowName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
};

// Test output names the row rather than dumping its bytes. GoogleTest looks for PrintTo
// beside the row's type, and the rows are declared in their test file's unnamed
// namespace: this one is that namespace, in every file that includes it. It wins over
// GoogleTest's own PrintTo by being the more constrained.
namespace {

template <typename TRow>
requires requires(const TRow& row)
{
    row.name;
}
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace
