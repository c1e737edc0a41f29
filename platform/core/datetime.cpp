/*
 * Gives the game's UTC time, from the system clock or from simulated frame time, moved by a shift
 * kept in the engine's clock.
 */
#include "platform/datetime.h"

#include "platform/engine.h"

namespace engine {

DateTime::TimePoint DateTime::UtcNow() {
  using namespace std::chrono;
  if (!Engine::exists()) return system_clock::now();
  auto& e = Engine::current();
  const double shift = e.clock.utcShift;
  if (!e.options().simulatedTime)
    return system_clock::now() + duration_cast<system_clock::duration>(duration<double>(shift));
  // Engine::Frame advances realtime by its dt: after 60 s of frames and a shift of 3600, this is
  // utcStart plus 3660 s.
  return e.clock.utcStart +
         duration_cast<system_clock::duration>(duration<double>(e.clock.realtime + shift));
}

void DateTime::Shift(double seconds) {
  // Shifts add up (60, then -20, leaves 40); without an engine the call does nothing.
  if (Engine::exists()) Engine::current().clock.utcShift += seconds;
}

}  // namespace engine
