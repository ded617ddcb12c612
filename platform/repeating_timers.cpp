/*
 * Calls a plain function at a regular interval through QTimer objects that belong to the
 * application object, each known to callers by a number.
 */
#include "platform/repeating_timers.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace {

struct RepeatingTimers {
    std::map<int32_t, QTimer*> running;
    int32_t lastNumber = 0;
};

RepeatingTimers& timers() {
    static RepeatingTimers table;
    return table;
}

}  // namespace

int32_t startRepeatingTimer(int32_t milliseconds, void (*tick)()) {
    if (!QCoreApplication::instance() || !tick) return 0;
    RepeatingTimers& table = timers();
    QTimer* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(milliseconds > 0 ? milliseconds : 0);
    QObject::connect(timer, &QTimer::timeout, [tick] { tick(); });
    // Counting starts at 1, so 0 remains free as the answer for a timer that was not started.
    int32_t number = ++table.lastNumber;
    table.running[number] = timer;
    timer->start();
    return number;
}

void stopRepeatingTimer(int32_t timer) {
    RepeatingTimers& table = timers();
    auto found = table.running.find(timer);
    // Unknown numbers and timers already stopped are ignored.
    if (found == table.running.end()) return;
    found->second->stop();
    // Stopped from its own tick too: deleted once the loop is back.
    found->second->deleteLater();
    table.running.erase(found);
}
