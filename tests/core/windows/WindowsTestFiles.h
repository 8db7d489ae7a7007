#pragma once

#include "core/windows/FileHandle.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// What the Windows cases share. Files are prepared and checked with the Windows API
// itself, never through the core.

inline std::wstring Long(const std::filesystem::path& path)
{
    return L"\\\\?\\" + path.native();
}

// The names in a folder, sorted; the "\\?\" form, which libstdc++'s directory
// iterator does not take, reaches any depth.
inline std::vector<std::wstring> EntriesAtAnyDepth(const std::filesystem::path& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((Long(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot list a test folder");
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a folder and everything in it, read-only files included, at any depth.
inline void RemoveTree(const std::filesystem::path& folder)
{
    for (const auto& name : EntriesAtAnyDepth(folder)) {
        const std::filesystem::path entry = folder / name;
        const DWORD attributes = ::GetFileAttributesW(Long(entry).c_str());
        ::SetFileAttributesW(Long(entry).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveTree(entry);
        } else {
            ::DeleteFileW(Long(entry).c_str());
        }
    }
    ::RemoveDirectoryW(Long(folder).c_str());
}

// A test's folder and the handles it holds open, as another program would, until the
// test ends, when the folder is removed.
struct TScene {
    TTempFolder folder;
    std::vector<TFileHandle> held;

    TScene() = default;
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;
    ~TScene()
    {
        held.clear();
        try {
            RemoveTree(folder.Path());
        } catch (const std::exception&) {
        }
    }

    std::filesystem::path operator/(const std::filesystem::path& name) const
    {
        return folder.Path() / name;
    }
};

inline TFileHandle Open(const std::filesystem::path& path, DWORD access, DWORD share,
                        DWORD disposition)
{
    return TFileHandle(::CreateFileW(Long(path).c_str(), access, share, nullptr, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

inline void WriteWide(const std::filesystem::path& path, const TBytes& bytes)
{
    const TFileHandle file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD written = 0;
    if (!file.IsOpen()
        || ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr)
                == 0
        || written != bytes.size()) {
        throw std::runtime_error("cannot write a test file");
    }
}

inline TBytes ReadWide(const std::filesystem::path& path)
{
    const TFileHandle file = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    TBytes bytes(64 * 1024);
    DWORD count = 0;
    if (!file.IsOpen()
        || ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)
                == 0) {
        throw std::runtime_error("cannot read a test file");
    }
    bytes.resize(count);
    return bytes;
}

// Holds `path` open as another program that asks `access` and grants `share` would.
inline void Hold(TScene& scene, const std::filesystem::path& path, DWORD access, DWORD share)
{
    scene.held.push_back(Open(path, access, share, OPEN_EXISTING));
    EXPECT_TRUE(scene.held.back().IsOpen()) << "error " << ::GetLastError();
}

inline void MakeReadOnly(const std::filesystem::path& path)
{
    EXPECT_NE(::SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_READONLY), 0);
}

// How the messages show a path: UTF-8.
inline std::string Shown(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A folder path of about `length` characters inside `base`, made of 50-character
// folders, created with the "\\?\" form.
inline std::filesystem::path DeepFolder(const std::filesystem::path& base, std::size_t length)
{
    std::filesystem::path folder = base;
    while (folder.native().size() < length) {
        folder /= std::wstring(50, L'd');
        if (::CreateDirectoryW(Long(folder).c_str(), nullptr) == 0) {
            throw std::runtime_error("cannot make a deep folder");
        }
    }
    return folder;
}
