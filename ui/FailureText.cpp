#include "ui/FailureText.h"

#include "ui/SharedTexts.h"

TFailureText::TFailureText(const std::exception_ptr& failure) noexcept
    : TFailureText(failure, ErrorBoxText)
{
}

TFailureText::TFailureText(const std::exception_ptr& failure, TMaker make) noexcept
{
    try {
        text_ = make(failure);
        made_ = true;
    } catch (...) {
        // Out of memory for the text: the one made for that case needs none.
    }
}

std::string_view TFailureText::View() const noexcept
{
    return made_ ? std::string_view(text_) : OutOfMemoryBoxText;
}
