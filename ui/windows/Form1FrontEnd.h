#pragma once

#include "ConversionCommand.h"

class TForm1;

// What the conversion command needs of Form1, done the Win32 way: OpenDialog1, Memo1
// (its lines separated by CR LF, the last one scrolled into view), the pause with the
// window drawn first, and the error box.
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
    void ShowFailure(std::string_view text) noexcept override;

private:
    TForm1& form_;
};
