// The preference store: strings, integers and floats by key, kept in SQLite ("prefs.sqlite" in
// the data dir). Every write (but those asked for Unhurried) is durable when the call returns (on a
// first start, from the end of its first frame: what it stores before goes to disk then, at once);
// a crash never tears the store.
//
//   if (!PlayerPrefs::HasKey("soundMode")) PlayerPrefs::SetInt("soundMode", 1);
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// False while what is set cannot be written (a full disk, a read-only folder): it holds for
  /// this run all the same, and is written with the first write that succeeds again.
  static bool CanSave();
  /// Runs `change` as one step for every copy of the game on this store (another window,
  /// another tab): what it reads no other copy changes before its writes are in.
  static void Atomically(const std::function<void()>& change);
  /// Runs `change` with writes that need not wait for the disk (records kept as the child plays:
  /// a board played, the minutes counted). They are in the store when the call returns, survive
  /// the game ending or crashing as any write does, and are on disk within kSyncEvery seconds,
  /// with the next write that must be, or when the game closes; only a power cut meanwhile can
  /// lose them. A crash never tears the store either way.
  static void Unhurried(const std::function<void()>& change);
  static constexpr double kSyncEvery = 5;
};

}  // namespace engine
