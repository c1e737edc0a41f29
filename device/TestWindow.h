// The on-screen debug console: coloured, time-stamped lines in a panel, with a clear button
// and a show/hide button. Every operation is static, so any code can write to it; without a
// console, AddText goes to the platform log and the rest does nothing.
//
//   TestWindow::AddText("Board loaded");                       // "[3:07 PM]  Board loaded"
//   TestWindow::AddLine("No picture for Lion", LogType::Error); // in red
//
// The console keeps at most about 200 pieces: the 201st append since the last wipe empties it.
#pragma once
#include <string>

#include "platform/handle.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"

class TestWindow : public engine::Component {
 public:
  engine::Text* _main = nullptr;  // the whole console text (rich-text colour tags)
  engine::Button* _clear = nullptr;
  engine::Button* _hide = nullptr;  // its child label shows the caption
  engine::ScrollRect* _scroll = nullptr;

  static bool _isHide;
  static engine::Ref<TestWindow> _instance;
  static int _currCount;
  static constexpr int _max = 200;

  /// Run once at start; does nothing (the console does not listen to the platform log).
  static void Ini();
  static void AddText(const std::string& val);
  /// A line break, "[" short local time "]  ", then the text coloured by its type.
  static void AddLine(const std::string& str, engine::LogType type);
  /// The text coloured by its type, with no time stamp and no line break.
  static void Add(const std::string& str, engine::LogType type);
  /// The text as it is.
  static void Add(const std::string& str);
  /// "<color=#ff0000ff>val</color>" for errors and exceptions, "#000000ff" for the rest.
  static std::string ChangeColor(const std::string& val, engine::LogType type);
  /// A handler for platform log messages: errors, logs and exceptions (with their stack text)
  /// become lines; warnings and asserts are ignored.
  static void Func(const std::string& condition, const std::string& stackTrace,
                   engine::LogType type);
  static void Clear();
  /// Hides (true) or shows the text, the scroll view and the clear button; the hide button
  /// stays and reads "hide" while hidden, "show" while shown.
  static void Hide(bool val);
  void ClickHide();

  void Awake() override;

 private:
  static void Append(const std::string& piece);
};
