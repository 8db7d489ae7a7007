#pragma once

#include "ConversionCommand.h"

class TForm1;

// What the conversion command needs of Form1, done the Qt way: OpenDialog1, Memo1 (the
// last line scrolled into view after each insertion), the pause that handles no input,
// and the error box captioned with the application's title.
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
