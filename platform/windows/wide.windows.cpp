/*
 * Converts between UTF-8 and UTF-16 for Win32 calls, turns error codes into readable text, and
 * builds command lines whose arguments CommandLineToArgvW splits back unchanged. Both conversions
 * make two passes: one to measure, one to fill a string of that size.
 */
#include "platform/windows/wide.windows.h"

#include <utility>

namespace norvane::platform {

std::wstring to_wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The null output buffer makes this call return the UTF-16 length only; if the conversion
    // fails it returns 0 and the result is an empty string.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string to_utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::string system_error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FormatMessageW leaves `buffer` null and `n` 0 when it has no text, so `text` is empty and
    // the numeric fallback, e.g. "system error 5", is used.
    std::wstring text(buffer ? buffer : L"", n);
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return to_utf8(text);
}

// Backslashes count only before a quote: 2n before a closing quote, 2n+1 before a literal one.
std::wstring quote_argument(std::wstring_view arg) {
    // An empty argument still gets quotes, so it survives as "" instead of vanishing.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(arg);
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Example: a\"b becomes "a\\\"b": the one backslash is doubled and one more escapes the
        // quote.
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring command_line(const std::string& program, const std::vector<std::string>& args) {
    // The program token ends at the next quote or (unquoted) blank; a path holds no quotes.
    const std::wstring name = to_wide(program);
    std::wstring line = name.find_first_of(L" \t") == std::wstring::npos && !name.empty()
                            ? name
                            : L"\"" + name + L"\"";
    for (const auto& arg : args)
        line += L" " + quote_argument(to_wide(arg));
    return line;
}

} // namespace norvane::platform
