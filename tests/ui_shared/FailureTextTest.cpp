// The text every error display shows for a failure, also when no memory is left to make it.

#include "ui/FailureText.h"
#include "tests/support/TableRows.h"
#include "ui/SharedTexts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

// Making the text runs out of memory, as it may right after a failure that did.
std::string OutOfMemoryWhileMaking(const std::exception_ptr&)
{
    throw std::bad_alloc();
}

struct TFailureTextCase {
    const char* name;
    std::exception_ptr failure;
    TFailureText::TMaker make;
    std::string text;
};

class TFailureTextTest : public testing::TestWithParam<TFailureTextCase> { };

TEST_P(TFailureTextTest, IsTheErrorBoxTextOrTheOneMadeForNoMemory)
{
    const TFailureText text(GetParam().failure, GetParam().make);
    EXPECT_EQ(text.View(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
        Failures, TFailureTextTest,
        testing::Values(TFailureTextCase{"Message",
                                         std::make_exception_ptr(std::runtime_error("Échec")),
                                         ErrorBoxText, "Échec."},
                        TFailureTextCase{"OutOfMemory", std::make_exception_ptr(std::bad_alloc()),
                                         ErrorBoxText, "Mémoire insuffisante."},
                        TFailureTextCase{"NoMemoryLeftForTheText",
                                         std::make_exception_ptr(std::runtime_error("Échec")),
                                         OutOfMemoryWhileMaking, "Mémoire insuffisante."}),
        RowName);

TEST(TFailureTextTest, IsErrorBoxTextsUnlessMadeOtherwise)
{
    const auto failure = std::make_exception_ptr(std::runtime_error("« a b »"));
    EXPECT_EQ(TFailureText(failure).View(), ErrorBoxText(failure));
}

} // namespace
