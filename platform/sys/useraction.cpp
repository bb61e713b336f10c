/*
 * Counts in one process-wide atomic, so calls from several threads lose no increment.
 */
#include "platform/sys/useraction.h"

#include <atomic>

namespace sys {
namespace {
std::atomic<unsigned long long> actions{0};
}

unsigned long long UserActions() { return actions.load(std::memory_order_relaxed); }
void BeginUserAction() { actions.fetch_add(1, std::memory_order_relaxed); }

}  // namespace sys
