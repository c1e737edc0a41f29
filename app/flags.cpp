/*
 * Turns the words of the command line into a Flags value, or into a refusal with its reason.
 * ParseFlags walks the words with a Words cursor, looks each option up in the kOptions table and
 * lets the reader found there write the flag; a reader that wants a value moves the cursor onto
 * it. Number and Seconds accept a figure only if the entire word is one. A reader that returns
 * false has already put the reason in the error string, which the cursor shares with the caller,
 * and parsing stops there.
 */
#include "app/flags.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/web.h"

// The text ends in its own newline, which is why main adds one after an error but not after this.
// It is kept apart from kOptions: an option added to the table shows up here only if a line is
// written for it too.
const char* FlagsUsage() {
  return "Usage: shadow-match [options]\n"
         "  --headless            no window; the same frames are drawn offscreen\n"
         "  --fast                fixed 1/60 s steps as fast as the CPU allows; the network\n"
         "                        is not waited for (30 s of play pass in well under a second,\n"
         "                        before a promotion feed can arrive)\n"
         "  --fullscreen          start fullscreen (F11 toggles)\n"
         "  --renderer gl|software  draw with the GPU, or without it (default: the GPU unless\n"
         "                        it is a software rasterizer)\n"
         "  --software            the same as --renderer software\n"
         "  --size WxH            window size (default 1280x720; headless 1920x1080)\n"
         "  --data-dir DIR        preferences, caches, analytics and log\n"
         "  --assets DIR          game assets (default: found next to the program)\n"
         "  --lang CODE           language, e.g. en, ru, es, fr, de, pt\n"
         "  --seed N              seed every random draw (0: from the clock, the default)\n"
         "  --quit-after SECONDS  quit after this much real (or simulated) time\n"
         "  --dump-scene FILE     write the live scene as JSON at quit\n"
         "  --screenshot FILE     write the last frame as PNG at quit\n"
         "  --pack NAME           open that picture pack at once (Animals, Farm, Sea, ...)\n"
         "  --autoplay            a bot plays as a child would\n"
         "  --monkey [N]          N random pointer events (default 1000000), then quit\n"
         "  --demo                a showcase of the front end instead of the game\n"
         "  --promo-url URL       the promotion server (https, or http on this machine)\n"
         "  --offline             act as if there were no network\n"
         "  --region CC           the device's region, e.g. AT or US (consent is asked in the EU)\n"
         "  --ad-fill PERCENT     the simulated ad networks fill this share of loads\n"
         "  --age N               the child's age, 2 to 5 (3 to 6 pictures a board); 0: none\n"
         "  --play-limit MINUTES  daily play time, kept as the grown-ups' corner keeps it (0: "
         "off)\n"
         "  --switch              one-switch play: the highlight steps by itself, Space or Enter\n"
         "                        picks and places (for this run)\n"
         "  --calm                calm motion: no bounce, fewer and slower balloons, the hint\n"
         "                        once (for this run)\n"
         "  --log                 keep every log line in log.txt, not only exceptions\n"
         "  --console             show the debug console and the frame-time overlay\n"
         "  --help                this text\n";
}

namespace {
// The largest window or frame side: the largest texture a graphics card is asked for.
constexpr int kMaxSide = 16384;

// Reads a whole number that fills the entire string. from_chars skips no spaces and takes no plus
// sign, and it takes a minus only for a signed T. Empty text or a number too large for T is an
// error. On false, `out` may still have been written: 12x leaves 12 in it.
template <class T>
bool Number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// The longest run asked for: a week, far past any test or soak.
constexpr double kMaxSeconds = 7 * 24 * 3600;

// Digits with at most one decimal point, as the whole numbers are read: no sign, space,
// exponent or hexadecimal.
bool Seconds(const std::string& s, double& out) {
  const size_t dot = s.find('.');
  // With no point `dot` is npos, and substr(0, npos) is the whole text.
  const std::string whole = s.substr(0, dot),
                    part = dot == std::string::npos ? "" : s.substr(dot + 1);
  auto digits = [](const std::string& d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // all_of is true of an empty string, so emptiness is tested separately: .5 and 5. are refused, 5
  // passes. A second point, as in 1.2.3, lands in the fraction and fails there as a non-digit.
  if (whole.empty() || !digits(whole) || !digits(part) ||
      (dot != std::string::npos && part.empty()))
    return false;
  if (whole.size() > 7) return false;  // past a week in any case
  // By hand: strtod would read the point as the locale's decimal sign, or not at all.
  out = 0;
  for (char c : whole) out = out * 10 + (c - '0');
  double unit = 1;
  // Each digit weighs a tenth of the one before: 2.5 gives 2, then adds 5 times 0.1. Digits past
  // the ninth must still be digits but add nothing.
  for (char c : part.substr(0, 9)) out += (c - '0') * (unit /= 10);
  // The length test lets 604801 through, so the value itself is compared too.
  return out <= kMaxSeconds;
}
}  // namespace

namespace {
// The command line as an option reads it: the option at hand, and the words after it.
struct Words {
  const std::vector<std::string>& args;
  size_t i = 0;  // the option's place; reading its value moves past it
  std::string& error;

  const std::string& option() const { return args[i]; }
  // Steps onto the next word and copies it out, whatever it looks like: in --pack --fast the pack
  // is named --fast. With no word left the cursor stays where it is.
  bool value(std::string& out) {
    if (i + 1 >= args.size()) {
      error = option() + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  }
  // A folder or file: an empty one would quietly mean the default instead.
  bool path(std::string& out) {
    // Bound before value() moves the cursor; afterwards option() would return the path, and the
    // message would name the wrong word.
    const std::string& named = option();
    if (!value(out)) return false;
    if (out.empty()) error = named + " needs a path, not an empty one";
    return !out.empty();
  }
  // Returns false so that a reader can end its test with `|| w.fail(...)`; the message is then
  // built only when the test has failed.
  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

// Each option and how it reads into the flags: false (the reason in the error) when its value
// is not one it takes.
using Reader = bool (*)(Flags&, Words&);
// Lambdas without captures convert to plain function pointers, so a reader works only through its
// two arguments. A bare switch returns its own assignment, which sets the flag and yields true for
// success.
const std::pair<std::string_view, Reader> kOptions[] = {
    {"--headless", [](Flags& f, Words&) { return f.headless = true; }},
    {"--software",
     [](Flags& f, Words&) {
       // The same field --renderer writes, so the later of the two on the command line wins.
       f.renderer = "software";
       return true;
     }},
    {"--renderer",
     [](Flags& f, Words& w) {
       if (!w.value(f.renderer)) return false;
       return f.renderer == "gl" || f.renderer == "software" ||
              w.fail("--renderer needs gl or software, not '" + f.renderer + "'");
     }},
    {"--fast", [](Flags& f, Words&) { return f.fast = true; }},
    {"--fullscreen", [](Flags& f, Words&) { return f.fullscreen = true; }},
    {"--demo", [](Flags& f, Words&) { return f.demo = true; }},
    {"--autoplay", [](Flags& f, Words&) { return f.autoplay = true; }},
    {"--offline", [](Flags& f, Words&) { return f.offline = true; }},
    {"--promo-url",
     [](Flags& f, Words& w) {
       if (!w.value(f.promoUrl)) return false;
       // rfind from position 0 can match only at the very start, which makes this a prefix test.
       return f.promoUrl.rfind("https://", 0) == 0 || engine::Network::IsLoopback(f.promoUrl) ||
              w.fail(
                  "--promo-url needs https, or http on this machine (http://127.0.0.1:8080), "
                  "not '" +
                  f.promoUrl + "'");
     }},
    {"--log", [](Flags& f, Words&) { return f.log = true; }},
    {"--switch", [](Flags& f, Words&) { return f.oneSwitch = true; }},
    {"--calm", [](Flags& f, Words&) { return f.calmMotion = true; }},
    {"--console", [](Flags& f, Words&) { return f.console = true; }},
    {"--monkey",
     [](Flags& f, Words& w) {
       f.monkey = true;
       // The count is optional, so the cursor moves only if the next word is a number. In --monkey
       // --fast the default count stays, and --fast is read as the next option.
       if (w.i + 1 < w.args.size() && Number(w.args[w.i + 1], f.monkeyEvents)) ++w.i;
       return true;
     }},
    {"--data-dir", [](Flags& f, Words& w) { return w.path(f.dataDir); }},
    {"--assets", [](Flags& f, Words& w) { return w.path(f.assetsDir); }},
    {"--pack", [](Flags& f, Words& w) { return w.value(f.pack); }},
    {"--lang", [](Flags& f, Words& w) { return w.value(f.lang); }},
    {"--dump-scene", [](Flags& f, Words& w) { return w.path(f.dumpScene); }},
    {"--screenshot", [](Flags& f, Words& w) { return w.path(f.screenshot); }},
    {"--seed",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       return Number(v, f.seed) || w.fail("--seed needs a whole number, not '" + v + "'");
     }},
    {"--region",
     [](Flags& f, Words& w) {
       if (!w.value(f.region)) return false;
       // isupper is defined only for unsigned char values and EOF, and a plain char may be
       // negative, hence the casts.
       return (f.region.size() == 2 && std::isupper(static_cast<unsigned char>(f.region[0])) &&
               std::isupper(static_cast<unsigned char>(f.region[1]))) ||
              w.fail("--region needs a two-letter code in capitals, e.g. AT, not '" + f.region +
                     "'");
     }},
    {"--ad-fill",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       // The range also keeps out -1, which reads as a number but would pass for the unset
       // default.
       return (Number(v, f.adFill) && f.adFill >= 0 && f.adFill <= 100) ||
              w.fail("--ad-fill needs a percentage from 0 to 100, not '" + v + "'");
     }},
    {"--age",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       // 0 is let in by itself, so 1 is refused although it lies between two accepted values.
       return (Number(v, f.age) && (f.age == 0 || (f.age >= 2 && f.age <= 5))) ||
              w.fail("--age needs the child's age, 2 to 5 (or 0 for none), not '" + v + "'");
     }},
    {"--play-limit",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       return (Number(v, f.playLimit) && f.playLimit >= 0 && f.playLimit <= 24 * 60) ||
              w.fail("--play-limit needs whole minutes from 0 (off) to 1440, not '" + v + "'");
     }},
    {"--quit-after",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       return Seconds(v, f.quitAfter) ||
              w.fail("--quit-after needs seconds from 0 to 604800 (a week), e.g. 1 or 2.5, not '" +
                     v + "'");
     }},
    {"--size",
     [](Flags& f, Words& w) {
       std::string v;
       if (!w.value(v)) return false;
       auto x = v.find('x');
       // For 1280x720 the x is at 4, leaving 1280 and 720. Only the first x splits, so 1280x720x2
       // fails on the height 720x2. The sides are compared only after both have been read.
       if (x == std::string::npos || !Number(v.substr(0, x), f.width) ||
           !Number(v.substr(x + 1), f.height) || f.width < 64 || f.height < 64 ||
           f.width > kMaxSide || f.height > kMaxSide)
         return w.fail("--size needs WIDTHxHEIGHT, each from 64 to " + std::to_string(kMaxSide) +
                       ", e.g. 1280x720, not '" + v + "'");
       return f.sizeGiven = true;
     }},
};
}  // namespace

// Options apply from left to right, so a repeated one overwrites the earlier value. Flags
// half-written by a failing reader never get out, since any failure returns nullopt.
std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::string& error,
                                bool& helpAsked) {
  Flags f;
  helpAsked = false;
  // A reader leaves the cursor on the last word it used, and the loop steps past it: with --seed 7
  // --fast it goes from 0 to 1 in the reader, then to 2.
  for (Words w{args, 0, error}; w.i < args.size(); ++w.i) {
    const std::string& a = w.option();
    // Help takes the failure path with helpAsked set, by which main picks stdout and exit code 0.
    // A bad option earlier on the line is reported instead.
    if (a == "--help" || a == "-h") {
      helpAsked = true;
      error = FlagsUsage();
      return std::nullopt;
    }
    auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                              [&](const auto& option) { return option.first == a; });
    if (known == std::end(kOptions)) {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
    if (!known->second(f, w)) return std::nullopt;
  }
  return f;
}
