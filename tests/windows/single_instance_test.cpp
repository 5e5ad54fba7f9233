// The instance mark as Windows guards it: one made by an elevated start carries an access
// list a normal start may not open, and that still means the app runs.
#include <windows.h>

#include <sddl.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/single_instance.h"
#include "platform/windows/wide.windows.h"

namespace {

std::wstring own_sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    std::wstring text;
    wchar_t* raw = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &raw)) {
        text = raw;
        LocalFree(raw);
    }
    CloseHandle(token);
    return text;
}

TEST(InstanceMarkTest, AMarkThisStartMayNotOpenCountsAsARunningInstance) {
    const std::string app_id = "norvane-test-denied-" + std::to_string(GetCurrentProcessId());
    const std::wstring sid = own_sid();
    ASSERT_FALSE(sid.empty());
    // As an elevated instance's mark looks to a normal start: nobody else may open it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    const std::wstring name = L"Local\\" + norvane::platform::to_wide(app_id) + L"-" + sid;
    HANDLE mark = CreateMutexW(&security, FALSE, name.c_str());
    LocalFree(descriptor);
    ASSERT_NE(mark, nullptr);
    // The system itself refuses it: what the claim meets.
    HANDLE again = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (again) CloseHandle(again);
    ASSERT_EQ(again, nullptr) << "this system does not enforce the mark's access list";
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));

    auto claim = norvane::platform::claim_instance(app_id, [](norvane::platform::Handoff) {});
    ASSERT_TRUE(claim.has_value()) << claim.error();
    EXPECT_FALSE(claim->channel) << "a second instance would run beside the elevated one";
    CloseHandle(mark);
}

} // namespace
