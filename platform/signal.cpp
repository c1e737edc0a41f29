// The stand-in routine of a Signal that has not fired. A file of its own: clang 14 cannot emit
// a coroutine with the fuzzer's coverage, so the fuzz build leaves this one file out of it.
#include "platform/routine.h"

namespace engine::detail {

Routine Pending() {
  co_return;
}

}  // namespace engine::detail
