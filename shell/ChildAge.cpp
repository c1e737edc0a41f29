/*
 * Checks the age range on both reading and writing, so an out-of-range stored value reads as 0 and
 * leads to the default number of pictures.
 */
#include "shell/ChildAge.h"

#include "platform/prefs.h"

using namespace engine;

int ChildAge::Get() {
  int age = PlayerPrefs::GetInt(kKey, 0);
  return age >= kYoungest && age <= kOldest ? age : 0;
}

void ChildAge::Set(int age) {
  if (age >= kYoungest && age <= kOldest)
    PlayerPrefs::SetInt(kKey, age);
  else
    PlayerPrefs::DeleteKey(kKey);
}

int ChildAge::PicturesFor(int age) {
  return age >= kYoungest && age <= kOldest ? age + 1 : kDefaultPictures;
}

int ChildAge::PicturesPerBoard() {
  return PicturesFor(Get());
}
