#pragma once
// This process's token and the place its exe runs from, as Windows reports
// them, for the rule on where an elevated Tavrino may run.
#include "shell/common/elevated_start.h"
#include <string>
#include <utility>

namespace shell {

// TokenElevationType, and the integrity level of TokenLinkedToken beside
// this token's.
TokenReading ownTokenReading();

class ExePlace final : public StartPlace {
public:
    explicit ExePlace(std::wstring exePath) : exePath_(std::move(exePath)) {}
    std::optional<ObjectRights> exeRights() override;
    std::optional<ObjectRights> folderRights() override;

private:
    std::wstring exePath_;
};

} // namespace shell
