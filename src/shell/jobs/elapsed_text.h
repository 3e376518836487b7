// The progress windows' elapsed time: a duration "H:MM:SS" ("0:00:00" at the
// start), with hours that go on past 24 instead of wrapping like a time of
// day, and the same in every locale.
#pragma once

#include <QString>
#include <cstdint>

namespace vorn {

QString ElapsedText(std::int64_t milliseconds);

}  // namespace vorn
