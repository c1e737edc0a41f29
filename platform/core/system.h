// What the core asks of the system it runs on: platform/linux/ on the desktop, platform/web/ in
// a page (CMakeLists.txt builds the one, cmake/Web.cmake the other).
#pragma once
#include <string>
#include <vector>

#include "platform/web.h"

namespace engine {

/// Whether the internet may be reachable: an interface up with a route (the desktop), the
/// browser's own belief (a page).
NetworkReachability SystemReachability();
/// Opens a link in the user's browser or mail client (xdg-open; a new tab in a page).
bool OpenWithSystem(const std::string& url);
/// Hands a file the game made to the user: a page's new download (the desktop's is in the
/// user's pictures folder already).
void OfferToUser(const std::string& path, const std::string& mimeType);
/// What a program of the system prints, run with these arguments (no shell), or "" when it is
/// missing or fails; a page runs none.
std::string ProgramOutput(const std::vector<std::string>& argv);
/// The system asks for less motion: GNOME's "enable-animations" off (read in the background,
/// false until known), a page's prefers-reduced-motion.
bool SystemAsksReducedMotion();

}  // namespace engine
