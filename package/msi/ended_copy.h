#pragma once
// The copy that the action before the files ended, kept for the action after
// them (or for the rollback): each runs in a process of its own.
#include "package/msi/copy_helper.h"

namespace msi_actions {

void rememberEndedCopy(EndAnswer how);
// How the copy was ended, once: the record goes as it is read. NothingRan
// when none was.
EndAnswer takeEndedCopy();

} // namespace msi_actions
