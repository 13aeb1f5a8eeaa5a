#include "shell/win32/install_rights.h"
#include "platform/win32/text.h"
#include "shell/common/folder_rights.h"
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <memory>

namespace shell {

namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::string sidText(PSID sid)
{
    LPWSTR raw = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &raw)) return {};
    const std::unique_ptr<wchar_t, LocalFreeDeleter> text(raw);
    return platform::win32::fromWide(text.get());
}

bool changeable(const std::wstring& path)
{
    const auto rights = rightsOf(path);
    return !rights || changeableByStandardUsers(*rights);
}

} // namespace

std::optional<ObjectRights> rightsOf(const std::wstring& path)
{
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &acl, nullptr, &raw) != ERROR_SUCCESS)
        return std::nullopt;
    const std::unique_ptr<void, LocalFreeDeleter> descriptor(raw);
    ObjectRights rights{sidText(owner), std::nullopt};
    if (acl == nullptr) return rights;
    std::vector<AccessEntry> entries;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* rawAce = nullptr;
        if (!GetAce(acl, index, &rawAce)) return std::nullopt;
        const auto* header = static_cast<const ACE_HEADER*>(rawAce);
        const bool inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
            // Both kinds share one layout: header, mask, then the SID.
            auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(rawAce);
            entries.push_back({sidText(&ace->SidStart), ace->Mask, header->AceType == ACCESS_ALLOWED_ACE_TYPE,
                               inheritOnly});
        } else if (header->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE && header->AceType != SYSTEM_AUDIT_ACE_TYPE) {
            // An entry of a kind not weighed here: count it as one that allows.
            entries.push_back({std::string(), ChangingRights, true, inheritOnly});
        }
    }
    rights.entries = std::move(entries);
    return rights;
}

std::wstring folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

bool exeChangeableByStandardUsers(const std::wstring& exePath)
{
    return changeable(exePath) || changeable(folderOf(exePath));
}

} // namespace shell
