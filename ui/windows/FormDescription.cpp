#include "ui/windows/FormDescription.h"

#include "ui/windows/WindowTexts.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

class TTemplateReader {
public:
    explicit TTemplateReader(std::span<const BYTE> bytes)
        : bytes_(bytes)
    {
    }

    template <typename T>
    T Read()
    {
        // The check comes first, so a truncated template throws with the cursor unmoved; copying
        // the bytes lets T sit at an unaligned address.
        Need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }

    std::wstring ReadText()
    {
        std::wstring text;
        for (auto unit = Read<wchar_t>(); unit != L'\0'; unit = Read<wchar_t>())
            text += unit;
        return text;
    }

    // A name or an ordinal; the ordinals of the predefined classes become their names.
    std::wstring ReadNameOrOrdinal()
    {
        Need(sizeof(WORD));
        WORD first;
        std::memcpy(&first, bytes_.data() + at_, sizeof(WORD));
        // Any other first unit, zero included, is left unread for ReadText, so a lone zero gives
        // an empty name.
        if (first != 0xFFFF)
            return ReadText();
        at_ += sizeof(WORD);
        switch (Read<WORD>()) {
        case 0x0080:
            return L"Button";
        case 0x0081:
            return L"Edit";
        case 0x0082:
            return L"Static";
        default:
            throw std::runtime_error(WindowTexts::DescriptionUnknownClass);
        }
    }

    // Offsets count from the start of the bytes: with a boundary of 4, 26 becomes 28 and 28 stays.
    void AlignTo(std::size_t boundary) { at_ = (at_ + boundary - 1) / boundary * boundary; }

    RECT ReadBounds()
    {
        const auto x = Read<std::int16_t>();
        const auto y = Read<std::int16_t>();
        const auto width = Read<std::int16_t>();
        const auto height = Read<std::int16_t>();
        // Position and size become edges: x 10 with width 50 gives right 60.
        return RECT{x, y, x + width, y + height};
    }

private:
    void Need(std::size_t count) const
    {
        // Aligning may have stepped past the end.
        if (at_ > bytes_.size() || bytes_.size() - at_ < count)
            throw std::runtime_error(WindowTexts::DescriptionTruncated);
    }

    std::span<const BYTE> bytes_;
    std::size_t at_ = 0;
};

} // namespace

TFormDescription ReadFormDescription(std::span<const BYTE> bytes)
{
    TTemplateReader reader(bytes);
    TFormDescription form;
    if (reader.Read<WORD>() != 1 || reader.Read<WORD>() != 0xFFFF)
        throw std::runtime_error(WindowTexts::DescriptionNotExtended);
    reader.Read<DWORD>(); // help id
    form.exStyle = reader.Read<DWORD>();
    form.style = reader.Read<DWORD>();
    const WORD count = reader.Read<WORD>();
    form.outer = reader.ReadBounds();
    if (!reader.ReadNameOrOrdinal().empty())
        throw std::runtime_error(WindowTexts::DescriptionWithMenu);
    form.className = reader.ReadNameOrOrdinal();
    form.caption = reader.ReadText();
    // The font fields are present only with this style bit; read without it, they would swallow
    // component data.
    if ((form.style & DS_SETFONT) != 0) {
        form.pointSize = reader.Read<WORD>();
        form.weight = reader.Read<WORD>();
        form.italic = reader.Read<BYTE>() != 0;
        form.charset = reader.Read<BYTE>();
        form.typeface = reader.ReadText();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignTo(sizeof(DWORD));
        TComponentDescription component;
        reader.Read<DWORD>(); // help id
        component.exStyle = reader.Read<DWORD>();
        component.style = reader.Read<DWORD>();
        component.bounds = reader.ReadBounds();
        component.id = static_cast<int>(reader.Read<DWORD>());
        component.className = reader.ReadNameOrOrdinal();
        component.text = reader.ReadNameOrOrdinal();
        const WORD extra = reader.Read<WORD>();
        // Creation data is not kept, but left unread it would be taken for the next component.
        for (WORD skipped = 0; skipped < extra; ++skipped)
            reader.Read<BYTE>();
        form.components.push_back(std::move(component));
    }
    return form;
}

TFormDescription LoadFormDescription(HINSTANCE instance, const wchar_t* templateName)
{
    HRSRC found = FindResourceW(instance, templateName, MAKEINTRESOURCEW(5)); // RT_DIALOG
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        throw std::runtime_error(WindowTexts::DescriptionMissing);
    // The description copies its texts, so it does not point into the resource.
    return ReadFormDescription({static_cast<const BYTE*>(data), SizeofResource(instance, found)});
}
