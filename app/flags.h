// Command-line flags of shadow-match.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Flags {
  bool headless = false;
  bool fast = false;  // fixed 1/60 s steps as fast as the CPU allows
  bool fullscreen = false;
  std::string renderer;    // "gl", "software", or "" = chosen for the machine
  bool autoplay = false;   // a bot plays as a child would
  bool monkey = false;     // random pointer storm (soak)
  std::string pack;        // open this pack's board straight after the menu
  std::string dataDir;     // "" = XDG data dir
  std::string assetsDir;   // "" = found next to the executable
  std::string lang;        // "" = the system language
  std::uint64_t seed = 0;  // 0 = from the clock
  double quitAfter = -1;   // seconds of (simulated) real time; < 0 = never
  std::string dumpScene;   // write a JSON scene dump at quit
  std::string screenshot;  // write the last frame as PNG at quit
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size was given (headless runs default to 1920x1080)
  bool demo = false;       // open the front end's showcase scene instead of the game
  long monkeyEvents = 1000000;
  std::string promoUrl;    // the promotion server for this run ("" = the shipped setting)
  bool offline = false;    // the network counts as switched off
  std::string region;      // "" = the locale's; a two-letter code as the device would report it
  int adFill = -1;         // % of ad loads the simulated networks fill; < 0 = ad-network.json's
  bool log = false;        // keep every log type in log.txt (the game keeps only exceptions)
  bool console = false;    // the on-screen debug console and the frame-time overlay
  int age = -1;            // the child's age (2-5, 0 = none) stored as a grown-up would; < 0 = kept
  int playLimit = -1;      // daily play time in minutes stored (0 = no limit); < 0 = kept
  bool oneSwitch = false;  // one-switch play for this run, whatever the grown-ups' corner says
  bool calmMotion = false;  // calm motion for this run
};

/// Parses argv; on a bad flag returns nullopt and fills `error` (the usage text for --help).
std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::string& error,
                                bool& helpAsked);
const char* FlagsUsage();
