#pragma once

#include "device/jobresult.h"

#include <QString>
#include <QStringList>

// The one short line that says what the mouse was not sent and why ("Not sent: the mouse did not
// answer (key assignment)."), composed from the language group "notSent": one text per reason
// with the part in it, then one name per part, in the order of the enumerations. A text the
// language file lacks is the English one.
namespace NotSent {

inline constexpr const char* kGroup = "notSent";

// What was sent: a part of Save, or one sequence whole.
enum class Part {
    KeyAssignment,
    Dpi,
    Lighting,
    ReportRate,
    Macro,
    ProfileSwitch,
    Profile, // the profile in use sent whole (after an import replaced its file, a restore)
    FactoryReset,
    DpiStage,
    Count
};

// The reasons' texts come first in the group, in this order.
inline constexpr int kReasons = 4;

QStringList englishTexts();
// The part's name from the group's texts.
QString partName(Part part, const QStringList& groupTexts);
// The line for a failed result; empty when it was done or the program is ending.
QString text(const JobResult& result, Part part, const QStringList& groupTexts);

} // namespace NotSent
