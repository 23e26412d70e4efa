// Prints an MSI's summary as the Installer API gives it to Explorer and deployment tools: one
// line per property, its number, a tab and its value, in UTF-8. Built and run by the MSI test
// under Wine: msi_summary.exe PACKAGE.msi
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

namespace {

// PID_CODEPAGE, PID_TITLE, PID_SUBJECT, PID_AUTHOR, PID_COMMENTS, PID_TEMPLATE.
constexpr UINT SummaryProperties[] = {1, 2, 3, 4, 6, 7};
constexpr DWORD LongestValue = 1024;

void Print(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

std::wstring PropertyText(MSIHANDLE summary, UINT property)
{
    UINT type = VT_EMPTY;
    INT number = 0;
    FILETIME time{};
    wchar_t text[LongestValue] = {};
    DWORD length = LongestValue;
    if (MsiSummaryInfoGetPropertyW(summary, property, &type, &number, &time, text, &length) !=
        ERROR_SUCCESS)
        return L"(unreadable)";
    return type == VT_LPSTR ? std::wstring(text, length) : std::to_wstring(number);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        Print(L"usage: msi_summary PACKAGE.msi\n");
        return 2;
    }
    MSIHANDLE summary = 0;
    if (MsiGetSummaryInformationW(0, argv[1], 0, &summary) != ERROR_SUCCESS) {
        Print(L"cannot open the summary of " + std::wstring(argv[1]) + L"\n");
        return 1;
    }
    for (const UINT property : SummaryProperties)
        Print(std::to_wstring(property) + L"\t" + PropertyText(summary, property) + L"\n");
    MsiCloseHandle(summary);
    return 0;
}
