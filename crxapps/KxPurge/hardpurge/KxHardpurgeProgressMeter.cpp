/*
 * Ties a host progress meter to one object's lifetime: the constructor sets the limit before
 * starting the meter, and the destructor stops it before deleting it.
 */
#include "hardpurge/KxHardpurgeProgressMeter.h"

#include "ed/KxEdProgressMeter.h"

KxHardpurgeProgressMeter::KxHardpurgeProgressMeter(int stepCount, const KxString& label)
    : m_stepCount(stepCount), m_label(label) {
    m_meter = kxedNewProgressMeter();
    if (m_meter) {
        m_meter->setLimit(m_stepCount);
        m_meter->start(m_label.c_str());
    }
}

KxHardpurgeProgressMeter::~KxHardpurgeProgressMeter() {
    if (m_meter) {
        m_meter->stop();
        delete m_meter;
    }
}

void KxHardpurgeProgressMeter::progress() {
    if (m_meter) m_meter->meterProgress();
}
