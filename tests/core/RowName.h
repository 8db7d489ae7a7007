#pragma once

#include <string>

// Names each row of a parameterised table after the row's `name`, so that a failure
// says which row it was: INSTANTIATE_TEST_SUITE_P(Table, TSuite, ValuesIn(Rows), RowName).
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };
