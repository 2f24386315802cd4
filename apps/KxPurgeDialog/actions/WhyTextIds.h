#pragma once
// Numbers of the texts of the why, dependents and dump actions (range 200-299).
enum WhyTextId : unsigned int {
    kWhyPurgeable = 200,      // %ls name
    kWhyHeader = 201,         // %ls name
    kWhyReasonLine = 202,     // %ls one line of the reason
    kWhyDetailLine = 203,     // %ls one line of the hints
    kWhyNoProxyReason = 204,  // %ls proxy group name

    kDependentsNone = 210,           // %ls name
    kDependentsHeader = 211,         // %ls name, %d references in all
    kDependentsGroupLine = 212,      // %ls group title, %d references
    kDependentsItemLine = 213,       // %ls item text
    kDependentsItemWhereLine = 214,  // %ls item text, %ls layer state and layout
};
