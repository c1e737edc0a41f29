// promo-server: a promotion server for this machine, to watch the whole promotion flow in the
// game's window. It serves the feed built from a folder and logs each request's path and
// query.
//
//   promo-server [--port 8080] [--folder tools/promo-server/sample]
//   shadow-match --promo-url http://127.0.0.1:8080
//
// The folder holds feed.json, whose members become the feed's keys: "image", "imageSmall" and
// "imageInterstitial" name picture files in the folder (sent as Base64), strings stay strings,
// whole numbers become integers, {"…"} dictionaries and ["…"] arrays stay what they are. The
// folder is read again for every request, so edits show at the game's next start.
#include <httplib.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Base64(const std::string& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += a[(n >> 18) & 63];
    out += a[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? a[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? a[n & 63] : '=';
  }
  return out;
}

plist_t ToPlist(const nlohmann::json& j) {
  if (j.is_string()) return plist_new_string(j.get<std::string>().c_str());
  if (j.is_number_integer()) return plist_new_uint(static_cast<uint64_t>(j.get<int64_t>()));
  if (j.is_number()) return plist_new_real(j.get<double>());
  if (j.is_boolean()) return plist_new_bool(j.get<bool>());
  if (j.is_array()) {
    plist_t a = plist_new_array();
    for (auto& e : j) plist_array_append_item(a, ToPlist(e));
    return a;
  }
  plist_t d = plist_new_dict();
  if (j.is_object())
    for (auto& [k, v] : j.items()) plist_dict_set_item(d, k.c_str(), ToPlist(v));
  return d;
}

// The feed for one request, or an error text.
bool BuildFeed(const fs::path& folder, std::string& xml, std::string& error) {
  auto j = nlohmann::json::parse(ReadAll(folder / "feed.json"), nullptr, false);
  if (!j.is_object()) {
    error = (folder / "feed.json").string() + " is missing or not a JSON object";
    return false;
  }
  for (const char* key : {"image", "imageSmall", "imageInterstitial"}) {
    if (!j.contains(key) || !j[key].is_string()) continue;
    fs::path picture = folder / j[key].get<std::string>();
    if (!fs::is_regular_file(picture)) {
      error = picture.string() + " is not there";
      return false;
    }
    j[key] = Base64(ReadAll(picture));
  }
  plist_t root = ToPlist(j);
  char* text = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &text, &length);
  xml.assign(text, length);
  std::free(text);
  plist_free(root);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8080;
  fs::path folder = fs::path(argv[0]).parent_path() / "sample";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (a == "--folder" && i + 1 < argc) {
      folder = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: promo-server [--port 8080] [--folder DIR]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  httplib::Server server;
  server.Get("/velmoraBanner/", [&](const httplib::Request& req, httplib::Response& res) {
    std::cout << req.method << " " << req.target << std::endl;  // path and query as sent
    std::string xml, error;
    if (!BuildFeed(folder, xml, error)) {
      std::cout << "  500: " << error << std::endl;
      res.status = 500;
      res.set_content(error, "text/plain");
      return;
    }
    res.set_content(xml, "application/xml");
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (req.path != "/velmoraBanner/")
      std::cout << req.method << " " << req.path << " " << res.status << std::endl;
  });
  std::cout << "Serving the feed of " << fs::absolute(folder).string()
            << " on http://127.0.0.1:" << port
            << "\nStart the game with: shadow-match --promo-url http://127.0.0.1:" << port
            << std::endl;
  if (!server.listen("127.0.0.1", port)) {
    std::fprintf(stderr, "Cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  return 0;
}
