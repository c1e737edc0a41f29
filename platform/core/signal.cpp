// The stand-in routine of a Signal that has not fired.
#include "platform/routine.h"

namespace engine::detail {

Routine Pending() {
  co_return;
}

}  // namespace engine::detail
