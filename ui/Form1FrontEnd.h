#pragma once

#include "ui/ConversionCommand.h"

class TForm1;

// What the conversion command needs of Form1: OpenDialog1, Memo1, the pause and the
// error box. Each front end defines it for its own TForm1 with its own toolkit, in
// qt/Form1FrontEnd.cpp and windows/Form1FrontEnd.cpp.
class TForm1FrontEnd : public TCommandFrontEnd {
public:
    explicit TForm1FrontEnd(TForm1& form)
        : form_(form)
    {
    }

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override;
    void ClearMemo1() override;
    void AddLinesToMemo1(const std::string& lines) override;
    void Pause(std::chrono::milliseconds duration) override;
    void DrawWindowAgain() noexcept override;
    void ShowFailure(std::string_view text) noexcept override;

private:
    TForm1& form_;
};
