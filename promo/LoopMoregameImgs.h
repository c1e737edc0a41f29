// A stand-alone cycling picture with a link (no feed): one entry every `interval` seconds of
// game time; a tap opens the link on screen, if it has one.
#pragma once
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "promo/MoreGamesLoop.h"

namespace MoreGames {

class LoopMoregameImgs : public engine::Component {
 public:
  float interval = 5;
  std::vector<MoreGamesLoop::img> _images;
  engine::Button* _btn = nullptr;
  engine::Image* _img = nullptr;
  int currIndex = 0;

  void Start() override;
  void OpenLink();
  const std::string& url() const { return _url; }

 private:
  engine::Routine Cycle();
  std::string _url;
};

}  // namespace MoreGames
