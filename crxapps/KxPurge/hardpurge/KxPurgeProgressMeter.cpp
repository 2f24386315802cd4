/*
 * Advances a host meter on a scale of 100 and keeps the application's progress indicator host
 * detached between the portions. start() records that host, meterProgress() puts it back just for
 * its own steps, and stop() puts it back for good, so a started run has to end in stop().
 */
#include "hardpurge/KxPurgeProgressMeter.h"

#include <iterator>

#include "ed/KxEdProgressMeter.h"
#include "frame/KxPurgeResources.h"

namespace {
constexpr unsigned kMeterLabel = 2015;
// Meter steps of each process type; they add up to 78.
constexpr int kStepsOfType[] = {6, 17, 20, 25, 10};
}  // namespace

KxPurgeProgressMeter* KxPurgeProgressMeter::getInstance() {
    static KxPurgeProgressMeter instance;
    return &instance;
}

KxPurgeProgressMeter::~KxPurgeProgressMeter() {
    delete m_meter;
}

void KxPurgeProgressMeter::start() {
    KxDbHostApplicationProgressMeter* previous = m_meter;
    m_meter = kxedNewProgressMeter();
    delete previous;
    m_active = true;
    m_progress = 0;
    if (m_meter) {
        m_meter->setLimit(100);
        m_meter->start(loadKxPurgeResourceString(kMeterLabel).c_str());
    }
    m_savedIndicator = KxApApp::theApp()->getProgressIndicatorHost();
}

void KxPurgeProgressMeter::meterProgress(ProcessType type) {
    if (!m_active || m_progress >= 100) return;
    const int t = static_cast<int>(type);
    // An out-of-range type is ignored, which keeps the table index valid.
    if (t < 0 || t >= static_cast<int>(std::size(kStepsOfType))) return;
    const int steps = kStepsOfType[t];
    KxApApp::setProgressIndicatorHost(m_savedIndicator);
    for (int i = 0; i < steps; ++i)
        if (m_meter) m_meter->meterProgress();
    KxApApp::setProgressIndicatorHost(nullptr);
    // Counts even without a host meter: type 0 followed by type 1 gives 6 + 17 = 23.
    m_progress += steps;
}

void KxPurgeProgressMeter::stop() {
    if (m_meter) {
        m_meter->stop();
        delete m_meter;
        m_meter = nullptr;
    }
    m_active = false;
    m_progress = 0;
    KxApApp::setProgressIndicatorHost(m_savedIndicator);
}
