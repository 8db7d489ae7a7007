#include "Unit1.h"

#include "Application.h"
#include "ConversionCommand.h"
#include "Unit1Ids.h"
#include "WideText.h"

#include <chrono>
#include <thread>

namespace {

// What the conversion command needs of Form1, done the Win32 way.
class TForm1FrontEnd : public TCommandFrontEnd {
public:
    explicit TForm1FrontEnd(TForm1& form)
        : form_(form)
    {
    }

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override
    {
        if (!form_.OpenDialog1.Execute(form_.Handle()))
            return std::nullopt;
        return std::filesystem::path(form_.OpenDialog1.FileName());
    }

    void ClearMemo1() override { SetWindowTextW(form_.Memo1, L""); }

    void AddLinesToMemo1(const std::string& lines) override
    {
        // An edit control separates lines with CR LF.
        std::wstring text;
        const int length = GetWindowTextLengthW(form_.Memo1);
        if (length > 0)
            text = L"\r\n";
        for (const wchar_t unit : WideFromUtf8(lines)) {
            if (unit == L'\n')
                text += L'\r';
            text += unit;
        }
        SendMessageW(form_.Memo1, EM_SETSEL, static_cast<WPARAM>(length), length);
        SendMessageW(form_.Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(form_.Memo1, EM_SCROLLCARET, 0, 0);
    }

    void Pause(std::chrono::milliseconds duration) override
    {
        // The pause handles no message, so the window is drawn now, uncovered parts
        // included, and nothing holds the mouse through it.
        ReleaseCapture();
        form_.PaintNow();
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_until(end);
    }

    void ShowFailure(std::string_view text) noexcept override { TApplication::ShowFailure(text); }

private:
    TForm1& form_;
};

} // namespace

TForm1::TForm1(HINSTANCE instance)
    : TForm(instance, L"TFORM1")
    , Memo1(Component(IDC_MEMO1))
    , Button1(Component(IDC_BUTTON1))
    , Memo2(Component(IDC_MEMO2))
    , Memo3(Component(IDC_MEMO3))
{
    BindClick(IDC_BUTTON1, [this] { Button1Click(Button1); });
}

// Converts a value list into a byte image; the steps are the shared conversion command's.
void TForm1::Button1Click(HWND /*sender*/)
{
    TForm1FrontEnd frontEnd(*this);
    RunConversionCommand(frontEnd);
}
