// The texts of asking for the account's deletion: the confirmation, the notice once
// asked, and the refusals.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace kx {

struct DeletionScheduled;
struct VipStatus;

// Three paragraphs, a blank line apart: everything signs out, what happens to the VIP
// plan (the days left when the member has at least one), and the 30 days to change one's mind.
QString deletionConfirmMessage(const std::optional<VipStatus>& vip);

// The deletion date (day/month/year, local) when the service gave one, else the grace days.
QString deletionDoneMessage(const DeletionScheduled& scheduled);

// The text for a failed request; a wrong password's goes under the field.
QString deleteAccountErrorText(std::exception_ptr error);

}  // namespace kx
