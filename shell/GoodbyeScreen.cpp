/*
 * Watches the play time each frame and puts the goodbye panel up or away to match. Show and Hide
 * are a pair: one pauses the time keeper in this screen's name and starts the music fade and the
 * snore, the other stops both routines, resumes the keeper and restores the volume.
 */
#include "shell/GoodbyeScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "shell/AdultGate.h"
#include "shell/GlobalController.h"
#include "shell/MusicSoundController.h"
#include "shell/PlayTimeKeeper.h"

using namespace engine;

void GoodbyeScreen::Start() {
  if (auto* global = GlobalController::current.get()) {
    global->SetText(goodbyeText, "GoodbyeText", true);
    global->SetText(grownUpText, "GoodbyeGrownUpText", true);
  }
}

void GoodbyeScreen::Update() {
  if (!panel) return;
  if (!shown()) {
    if (PlayTimeKeeper::TimeIsUp() && !(grownUpsPanel && grownUpsPanel->activeInHierarchy()))
      Show();
    return;
  }
  // Time given some other way (a new day, the limit switched off): play goes on.
  if (!PlayTimeKeeper::TimeIsUp()) Hide();
}

Routine GoodbyeScreen::Snore() {
  // Each letter rises a little and fades, one after another, like a slow breath; a few steps a
  // second keep a screen that may stay for hours cheap to show.
  while (true) {
    double t = Time::realtimeSinceStartup() - shownAt_;
    for (size_t i = 0; i < snore.size(); ++i) {
      if (!snore[i]) continue;
      // One cycle lasts 3 seconds, and the letters are spread evenly over it: three letters start
      // at phases 0, 1/3 and 2/3. The sine is 0 at both ends of a cycle, so a letter drops back to
      // its lowest place unseen.
      double phase = std::fmod(t / 3.0 + static_cast<double>(i) / snore.size(), 1.0);
      snore[i]->color.a = static_cast<float>(std::sin(phase * 3.14159265));
      snore[i]->gameObject().localPosition.y =
          150 + static_cast<float>(i) * 70 + static_cast<float>(phase) * 40;
    }
    co_await WaitForSecondsRealtime(0.2);
  }
}

void GoodbyeScreen::Show() {
  panel->SetActive(true);
  shownAt_ = Time::realtimeSinceStartup();
  if (auto* keeper = PlayTimeKeeper::current.get()) keeper->Pause(*this);
  if (fade_.Running()) StopCoroutine(fade_);
  fade_ = StartCoroutine(FadeOutMusic());
  if (!snore_.Running()) snore_ = StartCoroutine(Snore());
}

void GoodbyeScreen::Hide() {
  panel->SetActive(false);
  if (snore_.Running()) StopCoroutine(snore_);
  if (auto* keeper = PlayTimeKeeper::current.get()) keeper->Resume(*this);
  // The fade must end before the volume goes back to 1, or its next step would turn the music down
  // again.
  if (fade_.Running()) StopCoroutine(fade_);
  if (auto* music = MusicSoundController::current.get()) music->Volume(1);
}

void GoodbyeScreen::AskForMoreTime() {
  // The sum may be answered after this screen has gone; the handle then gives null, and the time
  // is still granted.
  Ref<GoodbyeScreen> self(this);
  AdultGate::Then([self] {
    PlayTimeKeeper::GiveMoreTime();
    if (auto* screen = self.get(); screen && screen->shown()) screen->Hide();
  });
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

Routine GoodbyeScreen::FadeOutMusic() {
  for (float t = 0; t < musicFadeSeconds; t += Time::unscaledDeltaTime()) {
    if (auto* music = MusicSoundController::current.get())
      music->Volume(std::max(0.f, 1 - t / musicFadeSeconds));
    co_await NextFrame();
  }
  // The loop ends without reaching exactly 0, so silence is set here.
  if (auto* music = MusicSoundController::current.get()) music->Volume(0);
}
