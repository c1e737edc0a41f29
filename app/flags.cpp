#include "app/flags.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/web.h"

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
  const std::string whole = s.substr(0, dot),
                    part = dot == std::string::npos ? "" : s.substr(dot + 1);
  auto digits = [](const std::string& d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(part) ||
      (dot != std::string::npos && part.empty()))
    return false;
  if (whole.size() > 7) return false;  // past a week in any case
  // By hand: strtod would read the point as the locale's decimal sign, or not at all.
  out = 0;
  for (char c : whole) out = out * 10 + (c - '0');
  double unit = 1;
  for (char c : part.substr(0, 9)) out += (c - '0') * (unit /= 10);
  return out <= kMaxSeconds;
}
}  // namespace

std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::string& error,
                                bool& helpAsked) {
  Flags f;
  helpAsked = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A folder or file: an empty one would quietly mean the default instead.
    auto path = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) error = a + " needs a path, not an empty one";
      return !out.empty();
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      helpAsked = true;
      error = FlagsUsage();
      return std::nullopt;
    } else if (a == "--headless")
      f.headless = true;
    else if (a == "--software")
      f.renderer = "software";
    else if (a == "--renderer") {
      if (!value(f.renderer)) return std::nullopt;
      if (f.renderer != "gl" && f.renderer != "software") {
        error = "--renderer needs gl or software, not '" + f.renderer + "'";
        return std::nullopt;
      }
    } else if (a == "--fast")
      f.fast = true;
    else if (a == "--fullscreen")
      f.fullscreen = true;
    else if (a == "--demo")
      f.demo = true;
    else if (a == "--autoplay")
      f.autoplay = true;
    else if (a == "--offline")
      f.offline = true;
    else if (a == "--promo-url") {
      if (!value(f.promoUrl)) return std::nullopt;
      if (f.promoUrl.rfind("https://", 0) != 0 && !engine::Network::IsLoopback(f.promoUrl)) {
        error = "--promo-url needs https, or http on this machine (http://127.0.0.1:8080), not '" +
                f.promoUrl + "'";
        return std::nullopt;
      }
    } else if (a == "--log")
      f.log = true;
    else if (a == "--switch")
      f.oneSwitch = true;
    else if (a == "--calm")
      f.calmMotion = true;
    else if (a == "--console")
      f.console = true;
    else if (a == "--monkey") {
      f.monkey = true;
      if (i + 1 < args.size() && Number(args[i + 1], f.monkeyEvents)) ++i;
    } else if (a == "--data-dir") {
      if (!path(f.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!path(f.assetsDir)) return std::nullopt;
    } else if (a == "--pack") {
      if (!value(f.pack)) return std::nullopt;
    } else if (a == "--lang") {
      if (!value(f.lang)) return std::nullopt;
    } else if (a == "--dump-scene") {
      if (!path(f.dumpScene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!path(f.screenshot)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!Number(v, f.seed)) {
        error = "--seed needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--region") {
      if (!value(f.region)) return std::nullopt;
      if (f.region.size() != 2 || !std::isupper(static_cast<unsigned char>(f.region[0])) ||
          !std::isupper(static_cast<unsigned char>(f.region[1]))) {
        error = "--region needs a two-letter code in capitals, e.g. AT, not '" + f.region + "'";
        return std::nullopt;
      }
    } else if (a == "--ad-fill") {
      if (!value(v)) return std::nullopt;
      if (!Number(v, f.adFill) || f.adFill < 0 || f.adFill > 100) {
        error = "--ad-fill needs a percentage from 0 to 100, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--age") {
      if (!value(v)) return std::nullopt;
      if (!Number(v, f.age) || (f.age != 0 && (f.age < 2 || f.age > 5))) {
        error = "--age needs the child's age, 2 to 5 (or 0 for none), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--play-limit") {
      if (!value(v)) return std::nullopt;
      if (!Number(v, f.playLimit) || f.playLimit < 0 || f.playLimit > 24 * 60) {
        error = "--play-limit needs whole minutes from 0 (off) to 1440, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--quit-after") {
      if (!value(v)) return std::nullopt;
      if (!Seconds(v, f.quitAfter)) {
        error =
            "--quit-after needs seconds from 0 to 604800 (a week), e.g. 1 or 2.5, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      if (x == std::string::npos || !Number(v.substr(0, x), f.width) ||
          !Number(v.substr(x + 1), f.height) || f.width < 64 || f.height < 64 ||
          f.width > kMaxSide || f.height > kMaxSide) {
        error = "--size needs WIDTHxHEIGHT, each from 64 to " + std::to_string(kMaxSide) +
                ", e.g. 1280x720, not '" + v + "'";
        return std::nullopt;
      }
      f.sizeGiven = true;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  return f;
}
