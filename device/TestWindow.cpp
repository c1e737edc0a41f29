/*
 * Shows log lines in an in-game window that survives scene changes. The static functions reach the
 * window through one shared reference, set in Awake; until then added text is dropped, except that
 * AddText passes it to the platform log. Lines get a time and a colour, and Append puts them into
 * the main text, clearing it when the count of pieces passes the limit.
 */
#include "device/TestWindow.h"

#include <ctime>

using namespace engine;

bool TestWindow::_isHide = true;
Ref<TestWindow> TestWindow::_instance;
int TestWindow::_currCount = 0;

namespace {
// The "en-US" short time: "3:07 PM".
std::string ShortTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The 24-hour value becomes a 12-hour one: 0 and 12 both give 12, and 15 gives 3.
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", hour, local.tm_min,
                local.tm_hour < 12 ? "AM" : "PM");
  return buf;
}
}  // namespace

void TestWindow::Ini() {}

void TestWindow::Awake() {
  // Climbs to the topmost ancestor, so the whole tree the window sits in is kept across scene
  // loads.
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  GameObject::DontDestroyOnLoad(*root);
  // Must be set before Hide, which finds the window's parts through this reference.
  _instance = this;
  _currCount = 0;
  Hide(true);
  if (_clear) _clear->onClick.Add([] { Clear(); });
  // The click handler holds a Ref and checks it on each click, so it does nothing once the window
  // is gone.
  Ref<TestWindow> self(this);
  if (_hide)
    _hide->onClick.Add([self] {
      if (auto* window = self.get()) window->ClickHide();
    });
}

void TestWindow::AddText(const std::string& val) {
  if (!_instance) {
    Debug::Log(val);
    return;
  }
  AddLine(val, LogType::Log);
}

void TestWindow::AddLine(const std::string& str, LogType type) {
  if (!_instance) return;
  Append("\n[" + ShortTime() + "]  " + ChangeColor(str, type));
}

void TestWindow::Add(const std::string& str, LogType type) {
  if (!_instance) return;
  Append(ChangeColor(str, type));
}

void TestWindow::Add(const std::string& str) {
  if (!_instance) return;
  Append(str);
}

// Wraps the text in a rich-text colour tag: red for errors and exceptions, black for the rest.
std::string TestWindow::ChangeColor(const std::string& val, LogType type) {
  bool red = type == LogType::Error || type == LogType::Exception;
  return std::string("<color=") + (red ? "#ff0000ff" : "#000000ff") + ">" + val + "</color>";
}

// Adds the stack trace for exceptions only. Types other than Error, Log and Exception are ignored.
void TestWindow::Func(const std::string& condition, const std::string& stackTrace, LogType type) {
  std::string text = condition + "\n";
  if (type == LogType::Exception) text += "-----\n" + stackTrace + "\n------\n";
  if (type == LogType::Error || type == LogType::Log || type == LogType::Exception)
    AddLine(text, type);
}

void TestWindow::Clear() {
  if (auto* window = _instance.get(); window && window->_main) window->_main->text.clear();
}

void TestWindow::Hide(bool val) {
  // The flag is stored even without a window; ClickHide toggles from it.
  _isHide = val;
  TestWindow* window = _instance.get();
  if (!window) return;
  if (window->_main) window->_main->gameObject().SetActive(!val);
  if (window->_clear) window->_clear->gameObject().SetActive(!val);
  if (window->_scroll) window->_scroll->gameObject().SetActive(!val);
  if (window->_hide)
    for (size_t i = 0; i < window->_hide->gameObject().childCount(); ++i)
      if (auto* caption = window->_hide->gameObject().child(i)->GetComponent<Text>())
        caption->text = val ? "hide" : "show";
}

void TestWindow::ClickHide() {
  Hide(!_isHide);
}

void TestWindow::Append(const std::string& piece) {
  TestWindow* window = _instance.get();
  if (!window || !window->_main) return;
  if (++_currCount > _max) {
    // The text is emptied before the new piece goes in, so the piece that passes the limit is
    // still shown.
    window->_main->text.clear();
    _currCount = 0;
  }
  window->_main->text += piece;
}
