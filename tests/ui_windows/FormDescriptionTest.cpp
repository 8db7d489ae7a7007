// The reader of window descriptions, on extended dialog templates laid out byte by byte
// as the resource compiler lays them out, and on the one compiled into the program.

#include "ui/windows/FormDescription.h"
#include "tests/support/TableRows.h"
#include "ui/windows/Unit1Ids.h"
#include "ui/windows/WindowTexts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An extended dialog template under construction, little-endian as on Windows.
class TTemplateBytes {
public:
    // Each of these appends its value's bytes just as they lie in memory and returns the builder,
    // so a chain of calls must follow the order of the template's fields. The parameter types fix
    // the field sizes: two, four and one byte.
    TTemplateBytes& Word(WORD value) { return Raw(&value, sizeof(value)); }
    TTemplateBytes& Dword(DWORD value) { return Raw(&value, sizeof(value)); }
    TTemplateBytes& Byte(BYTE value) { return Raw(&value, sizeof(value)); }
    TTemplateBytes& Text(const std::wstring& text)
    {
        // The terminating null goes in too, since the end of a string is how a template marks its
        // length. A UTF-16 unit takes two bytes, so L"Edit" gives 10 bytes and an empty text gives
        // two zero bytes.
        return Raw(text.c_str(), (text.size() + 1) * 2);
    }
    // 0xFFFF where a string could start says that a number follows in its place. Ordinal(0x0081)
    // gives the bytes FF FF 81 00.
    TTemplateBytes& Ordinal(WORD value) { return Word(0xFFFF).Word(value); }

    TTemplateBytes& Bounds(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height)
    {
        // Template coordinates are 16-bit, so a rectangle takes 8 bytes. What is written is a
        // width and a height, not a right and a bottom edge.
        for (const std::int16_t value : {x, y, width, height})
            Raw(&value, sizeof(value));
        return *this;
    }

    // Components start on a 4-byte boundary.
    TTemplateBytes& Align()
    {
        // The boundary is counted from the template's first byte, which is also the start of the
        // vector. Nothing is added when the size is already a multiple of four; 123 bytes become
        // 124.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    // The template's head: signature, help id, extended style, style and component count,
    // outer frame, no menu, `className` and `caption`.
    TTemplateBytes& Head(DWORD style, WORD count, const std::wstring& className,
                         const std::wstring& caption)
    {
        // The words 1 and 0xFFFF mark the template as an extended one. `count` is only what the
        // head declares: nothing here ties it to the components appended later, which lets a row
        // declare too many.
        Word(1).Word(0xFFFF).Dword(0).Dword(WS_EX_CONTROLPARENT).Dword(style).Word(count);
        Bounds(10, 20, 300, 200).Word(0);
        return Text(className).Text(caption);
    }

    // The font that follows the head when the style has DS_SETFONT.
    TTemplateBytes& Font(WORD points, WORD weight, bool italic, BYTE charset,
                         const std::wstring& typeface)
    {
        // The italic flag and the character set take one byte each, not a word, so the typeface
        // starts 6 bytes after the font's beginning.
        return Word(points).Word(weight).Byte(italic ? 1 : 0).Byte(charset).Text(typeface);
    }

    // A component up to its class, aligned: help id, extended style, style, bounds, id.
    TTemplateBytes& ComponentHead(DWORD style, DWORD id)
    {
        // The padding has to come first, because the component before it may end anywhere, for
        // instance after an odd number of creation data bytes. The id is 32 bits wide in an
        // extended template. The caller still has to add the class, the text and the length of the
        // creation data.
        Align().Dword(0).Dword(WS_EX_CLIENTEDGE).Dword(style);
        return Bounds(48, 176, 193, 89).Dword(id);
    }

    // Public because the tests hand it to the reader as it is and Cut shortens it.
    std::vector<BYTE> bytes;

private:
    TTemplateBytes& Raw(const void* data, std::size_t size)
    {
        // The bytes are copied at once, so the callers may pass the address of their own
        // parameter.
        const auto* first = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return *this;
    }
};

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    // A unit outside ASCII becomes a question mark, which keeps the result printable in a failure
    // message without a conversion. Two texts that differ only in such units would come out alike,
    // so expected texts should stay within ASCII.
    for (const wchar_t unit : text)
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}

std::string Described(const RECT& bounds)
{
    std::ostringstream out;
    // The right and bottom edges are turned back into a size, as the template gives it: the
    // rectangle 48, 176, 241, 265 reads "48,176 193x89".
    out << bounds.left << ',' << bounds.top << ' ' << bounds.right - bounds.left << 'x'
        << bounds.bottom - bounds.top;
    return out.str();
}

// Every field, one line for the window and one per component, so that a mismatch shows
// where it is.
std::string Described(const TFormDescription& form)
{
    std::ostringstream out;
    // std::hex stays in force until std::dec, so just the two styles are in hexadecimal. The
    // character set is widened to int because a BYTE would be printed as a character.
    out << std::hex << "window " << form.exStyle << ' ' << form.style << std::dec << ' '
        << Described(form.outer) << " class=" << Narrow(form.className)
        << " caption=" << Narrow(form.caption) << " font=" << form.pointSize << ' ' << form.weight
        << ' ' << form.italic << ' ' << int{form.charset} << ' ' << Narrow(form.typeface) << '\n';
    for (const TComponentDescription& component : form.components) {
        // The same switch to hexadecimal and back for each component; without std::dec the bounds
        // and the id would be printed in hexadecimal as well.
        out << std::hex << "component " << component.exStyle << ' ' << component.style << std::dec
            << ' ' << Described(component.bounds) << " id=" << component.id
            << " class=" << Narrow(component.className) << " text=" << Narrow(component.text)
            << '\n';
    }
    return out.str();
}

// DS_SETFONT announces that a font follows the head, so a template with this style must also call
// Font. The value is cf0000 with 40 added, the cf0040 of WindowLine.
constexpr DWORD Style = WS_OVERLAPPEDWINDOW | DS_SETFONT;
// 40000000 for a child, 10000000 for visible and 4 for multiline make the 50000004 of EditLine.
// BS_PUSHBUTTON is zero, so the button's style reads 50000000.
constexpr DWORD EditStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;

// The two lines every row but the last describes the same way.
const std::string WindowLine =
        "window 10000 cf0040 10,20 300x200 class=TForm1 caption=Form1 font=8 400 0 1 "
        "MS Sans Serif\n";
// The extended style 200 is the WS_EX_CLIENTEDGE that ComponentHead writes for every component,
// and the bounds are fixed there too. Changing either means changing the expected texts.
const std::string EditLine = "component 200 50000004 48,176 193x89 id=101 class=Edit text=\n";

struct TDescriptionCase {
    const char* name;
    TTemplateBytes bytes;
    std::string described;
};

class TFormDescriptionTest : public testing::TestWithParam<TDescriptionCase> { };

TEST_P(TFormDescriptionTest, HoldsWhatTheTemplateSays)
{
    // The whole description is compared as one text, so a field read from the wrong offset shows
    // up together with those it displaces.
    EXPECT_EQ(Described(ReadFormDescription(GetParam().bytes.bytes)), GetParam().described);
}

// The caller must append as many components as `count` says, unless the row is meant to be
// malformed. The result is 88 bytes long: 28 up to the menu, 26 for the class and caption, 34 for
// the font. That is a multiple of four, so the first component needs no padding.
TTemplateBytes FormHead(WORD count)
{
    return TTemplateBytes()
            .Head(Style, count, L"TForm1", L"Form1")
            .Font(8, FW_NORMAL, false, DEFAULT_CHARSET, L"MS Sans Serif");
}

// The class numbers 0x0081, 0x0080 and 0x0082 must come back as the names Edit, Button and Static.
// The last Word of a component is the length of its creation data, not counting itself. In
// CreationDataIsSkipped the first component thus ends at byte 123 and the second starts at 124; a
// reader that forgot the three bytes or the padding would misread it. Without DS_SETFONT the font
// fields must be zero and the typeface empty, which leaves the blank before the line's end.
INSTANTIATE_TEST_SUITE_P(
        Templates, TFormDescriptionTest,
        testing::Values(
                TDescriptionCase{"NoComponents", FormHead(0), WindowLine},
                TDescriptionCase{
                        "PredefinedClassesByNumber",
                        FormHead(3)
                                .ComponentHead(EditStyle, 101)
                                .Ordinal(0x0081)
                                .Text(L"")
                                .Word(0)
                                .ComponentHead(ButtonStyle, 102)
                                .Ordinal(0x0080)
                                .Text(L"Ouvre Fichier config")
                                .Word(0)
                                .ComponentHead(WS_CHILD, 103)
                                .Ordinal(0x0082)
                                .Text(L"Note")
                                .Word(0),
                        WindowLine + EditLine
                                + "component 200 50000000 48,176 193x89 id=102 class=Button "
                                  "text=Ouvre Fichier config\n"
                                + "component 200 40000000 48,176 193x89 id=103 class=Static "
                                  "text=Note\n"},
                TDescriptionCase{
                        "ClassesByName",
                        FormHead(1).ComponentHead(EditStyle, 101).Text(L"Edit").Text(L"").Word(0),
                        WindowLine + EditLine},
                TDescriptionCase{"CreationDataIsSkipped",
                                 FormHead(2)
                                         .ComponentHead(EditStyle, 101)
                                         .Ordinal(0x0081)
                                         .Text(L"")
                                         .Word(3)
                                         .Byte(7)
                                         .Byte(8)
                                         .Byte(9)
                                         .ComponentHead(EditStyle, 101)
                                         .Ordinal(0x0081)
                                         .Text(L"")
                                         .Word(0),
                                 WindowLine + EditLine + EditLine},
                TDescriptionCase{"BoldItalicFont",
                                 TTemplateBytes()
                                         .Head(Style, 0, L"TForm1", L"Form1")
                                         .Font(12, FW_BOLD, true, ANSI_CHARSET, L"Tahoma"),
                                 "window 10000 cf0040 10,20 300x200 class=TForm1 caption=Form1 "
                                 "font=12 700 1 0 Tahoma\n"},
                TDescriptionCase{"NoFont",
                                 TTemplateBytes()
                                         .Head(WS_OVERLAPPEDWINDOW, 1, L"", L"")
                                         .ComponentHead(EditStyle, 101)
                                         .Ordinal(0x0081)
                                         .Text(L"")
                                         .Word(0),
                                 "window 10000 cf0000 10,20 300x200 class= caption= font=0 0 0 "
                                 "0 \n" + EditLine}),
        RowName);

// The message is the exact text expected from the exception, so a template refused for another
// reason fails its row.
struct TMalformedCase {
    const char* name;
    TTemplateBytes bytes;
    std::string message;
};

class TMalformedDescriptionTest : public testing::TestWithParam<TMalformedCase> { };

TEST_P(TMalformedDescriptionTest, IsRefusedWithItsReason)
{
    try {
        const TFormDescription form = ReadFormDescription(GetParam().bytes.bytes);
        // Reached only if nothing was thrown; the description printed shows what the reader made
        // of the malformed bytes. An exception of another type is not caught below and fails the
        // test through the framework.
        ADD_FAILURE() << "read as:\n" << Described(form);
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// The template is taken by value, so OneEdit can serve as the source and stays whole. `dropped`
// must not exceed the size, since the unsigned subtraction would wrap round.
TTemplateBytes Cut(TTemplateBytes bytes, std::size_t dropped)
{
    bytes.bytes.resize(bytes.bytes.size() - dropped);
    return bytes;
}

// 120 bytes: the 88 of the head and font, 24 up to the id, 4 for the class number, 2 for the empty
// text and 2 for the creation data length.
const TTemplateBytes OneEdit =
        FormHead(1).ComponentHead(EditStyle, 101).Ordinal(0x0081).Text(L"").Word(0);

// Dropping 40 of the 88 bytes of FormHead(0) ends it three letters into the caption, and dropping
// 2 takes only the typeface's null. Dropping 4 from OneEdit leaves the class number as its last
// field. In the alignment row the head ends at byte 34 and one more byte follows, so moving on to
// 36 already passes the end at 35. The menu and list box rows stop right after the offending
// field: the reason expected is that field, not the missing rest, so it must be checked as soon as
// it is read.
INSTANTIATE_TEST_SUITE_P(
        Templates, TMalformedDescriptionTest,
        testing::Values(
                TMalformedCase{"Empty", TTemplateBytes(), WindowTexts::DescriptionTruncated},
                TMalformedCase{"CutInTheHead", Cut(FormHead(0), 40),
                               WindowTexts::DescriptionTruncated},
                TMalformedCase{"TypefaceWithoutItsEnd", Cut(FormHead(0), 2),
                               WindowTexts::DescriptionTruncated},
                TMalformedCase{"CutInAComponent", Cut(OneEdit, 4),
                               WindowTexts::DescriptionTruncated},
                TMalformedCase{
                        "FewerComponentsThanCounted",
                        FormHead(2).ComponentHead(EditStyle, 101).Ordinal(0x0081).Text(L"").Word(0),
                        WindowTexts::DescriptionTruncated},
                TMalformedCase{"CutBeforeTheAlignmentOfAComponent",
                               TTemplateBytes().Head(WS_OVERLAPPEDWINDOW, 1, L"", L"a").Byte(0),
                               WindowTexts::DescriptionTruncated},
                TMalformedCase{"NotExtended",
                               TTemplateBytes().Dword(WS_OVERLAPPEDWINDOW).Dword(0).Word(0),
                               WindowTexts::DescriptionNotExtended},
                TMalformedCase{"WithAMenu",
                               TTemplateBytes()
                                       .Word(1)
                                       .Word(0xFFFF)
                                       .Dword(0)
                                       .Dword(0)
                                       .Dword(WS_OVERLAPPEDWINDOW)
                                       .Word(0)
                                       .Bounds(0, 0, 10, 10)
                                       .Text(L"MAINMENU"),
                               WindowTexts::DescriptionWithMenu},
                TMalformedCase{"ListBoxByNumber",
                               FormHead(1).ComponentHead(EditStyle, 101).Ordinal(0x0083),
                               WindowTexts::DescriptionUnknownClass}),
        RowName);

TEST(TCompiledFormDescriptionTest, Form1IsFourComponentsInTabOrder)
{
    // Read from the resources of the running test program, so the form's resource has to be linked
    // into it.
    const TFormDescription form = LoadFormDescription(GetModuleHandleW(nullptr), L"TFORM1");
    EXPECT_EQ(Narrow(form.caption), "Form1");
    EXPECT_EQ(Narrow(form.typeface), "MS Sans Serif");
    EXPECT_EQ(form.pointSize, 8);
    // The same rectangle as the 286, 327, 721, 627 that the main window's test expects on the
    // screen: 286 + 435 is 721 and 327 + 300 is 627.
    EXPECT_EQ(Described(form.outer), "286,327 435x300");
    // The class names in capitals: windres writes them so, and window class names
    // ignore case.
    std::string components;
    for (const TComponentDescription& component : form.components) {
        std::string className = Narrow(component.className);
        // toupper is defined only for the values of an unsigned char and EOF, hence the cast
        // before the call.
        for (char& letter : className)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        components += std::to_string(component.id) + ' ' + className + ' '
                + Described(component.bounds) + '\n';
    }
    // The order counts as well as the content: components are listed as they stand in the
    // template, and that order is the tab order. Moving a control in the resource script fails
    // here even if its bounds stay the same.
    EXPECT_EQ(components,
              std::to_string(IDC_MEMO1) + " EDIT 48,176 193x89\n" + std::to_string(IDC_BUTTON1)
                      + " BUTTON 128,24 153x25\n" + std::to_string(IDC_MEMO2)
                      + " EDIT 48,72 113x97\n" + std::to_string(IDC_MEMO3)
                      + " EDIT 192,72 113x97\n");
}

TEST(TCompiledFormDescriptionTest, MissingOneIsRefused)
{
    try {
        // The result is not needed: the call has to throw, and the next line records a failure
        // when it returns.
        LoadFormDescription(GetModuleHandleW(nullptr), L"NOSUCHFORM");
        ADD_FAILURE() << "a description was found";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), WindowTexts::DescriptionMissing);
    }
}

} // namespace
